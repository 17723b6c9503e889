#pragma once
// An executable image from a 32-bit ELF linked at 0 with its relocations kept (ld -q).
#include <cstdint>
#include <string>
#include <vector>

// False after a message that says what is wrong with the ELF and how to link it; the
// messages name the ELF as shownAs when given. sdkEntry: it was linked with the SDK's linker
// script, so it must define the SDK's entry symbol.
bool makeImage(const char* elfPath, std::vector<uint8_t>& image, const char* shownAs = nullptr,
               bool sdkEntry = false);

// Where krvtool part keeps the ELF an image was made from: beside it, NAME.elf for NAME.img.
std::string debugFilePath(const std::string& imagePath);
