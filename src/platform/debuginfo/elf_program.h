#pragma once
// The program bytes a part's ELF describes: its loaded sections with contents, laid out at
// their addresses from 0, as krvtool image copies them into the image.
#include <libelf.h>

#include <cstdint>
#include <string>
#include <vector>

namespace debuginfo {

// False, with why, when elf is no linked 32-bit x86 part or its sections lie outside it.
bool readProgramBytes(Elf* elf, std::vector<uint8_t>& bytes, std::string& why);

}  // namespace debuginfo
