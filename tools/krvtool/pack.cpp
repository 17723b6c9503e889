// PLACEHOLDER: krvtool pack is not built yet; its owner replaces this file.
#include <cstdio>

#include "commands.h"

int packCommand(int, char**) {
    std::fprintf(stderr, "krvtool pack: not built yet\n");
    return 2;
}
