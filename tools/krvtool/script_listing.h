#pragma once
// The script as the player's interpreter reads it, one operation a line, in the words
// of the pack manifest (signed operands).
#include <cstdint>
#include <string>
#include <vector>

std::vector<std::string> listScript(const uint8_t* script, int32_t length);
