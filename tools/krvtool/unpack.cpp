// PLACEHOLDER: krvtool unpack is not built yet; its owner replaces this file.
#include <cstdio>

#include "commands.h"

int unpackCommand(int, char**) {
    std::fprintf(stderr, "krvtool unpack: not built yet\n");
    return 2;
}
