// PLACEHOLDER: krvtool list is not built yet; its owner replaces this file.
#include <cstdio>

#include "commands.h"

int listCommand(int, char**) {
    std::fprintf(stderr, "krvtool list: not built yet\n");
    return 2;
}
