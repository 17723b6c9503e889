#pragma once
// The stand-ins' drivers come from the backend installed at start-up; using one before
// that is a mistake of the program, reported as such.
#include <cstdio>
#include <cstdlib>

namespace platform {

template <typename Driver>
const Driver& installed(const Driver* driver, const char* what) {
    if (!driver) {
        std::fprintf(stderr, "korvanel: no %s: no platform backend was installed\n", what);
        std::abort();
    }
    return *driver;
}

}  // namespace platform
