// PLACEHOLDER: krvtool image is not built yet; its owner replaces this file.
#include <cstdio>

#include "commands.h"

int imageCommand(int, char**) {
    std::fprintf(stderr, "krvtool image: not built yet\n");
    return 2;
}
