#pragma once
// One opened debug file: the ELF kept for libdwfl, which reports it at address 0, so that an
// offset in the image is an address in the file.
#include <elfutils/libdwfl.h>

namespace debuginfo {

struct DebugFile {
    Dwfl* dwfl = nullptr;
    Dwfl_Module* module = nullptr;
};

}  // namespace debuginfo
