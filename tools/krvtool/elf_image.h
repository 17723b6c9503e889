#pragma once
// An executable image from a 32-bit ELF linked at 0 with its relocations kept (ld -q).
#include <cstdint>
#include <vector>

// False after a message that says what is wrong with the ELF and how to link it; the
// messages name the ELF as shownAs when given.
bool makeImage(const char* elfPath, std::vector<uint8_t>& image, const char* shownAs = nullptr);
