#pragma once
// The script as the player's interpreter reads it, one operation a line, in the words
// of the pack manifest (signed operands). Operations naming an entry the directory of
// entryCount entries does not hold are marked, as the player skips them.
#include <cstdint>
#include <string>
#include <vector>

std::vector<std::string> listScript(const uint8_t* script, int32_t length, int32_t entryCount);
