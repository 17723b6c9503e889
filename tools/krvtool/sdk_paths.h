#pragma once
// Where the part SDK is: installed beside this krvtool (PREFIX/include/korvanel_part.h and
// PREFIX/lib/korvanel/part/), else in the build tree it was built in.
#include <string>

struct SdkPaths {
    std::string includeDir;      // holds korvanel_part.h
    std::string linkerScript;    // part.ld
    std::string runtimeLibrary;  // libkorvanel_part.a: memcpy, memset, memmove
};

bool findSdk(SdkPaths& sdk);  // false with a message when neither is there

// The prefix this krvtool is installed in, with the kit's CMake package under it; empty when
// it runs from its build tree.
std::string installPrefix();
