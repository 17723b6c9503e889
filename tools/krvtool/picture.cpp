// PLACEHOLDER: krvtool picture is not built yet; its owner replaces this file.
#include <cstdio>

#include "commands.h"

int pictureCommand(int, char**) {
    std::fprintf(stderr, "krvtool picture: not built yet\n");
    return 2;
}
