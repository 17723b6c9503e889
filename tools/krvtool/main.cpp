// krvtool: the authoring kit for .KRV archives.
#include <cstdio>
#include <cstring>

#include "commands.h"

namespace {

struct Command {
    const char* name;
    int (*run)(int, char**);
    const char* usage;
};

const Command kCommands[] = {
    {"pack", packCommand, "pack MANIFEST -o OUT.krv [-q] build an archive from a manifest"},
    {"list", listCommand, "list ARCHIVE                  title, arena, directory and script"},
    {"unpack", unpackCommand, "unpack ARCHIVE INDEX [-o FILE] an entry's unpacked bytes"},
    {"image", imageCommand, "image IN.elf -o OUT.img       executable image from a 32-bit ELF"},
    {"picture", pictureCommand, "picture IN.png -o OUT.pic     picture entry from a PNG"},
};

int usage(FILE* out) {
    std::fprintf(out, "Usage: krvtool COMMAND ...\n");
    for (const Command& c : kCommands) std::fprintf(out, "  krvtool %s\n", c.usage);
    return out == stdout ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage(stderr);
    if (!std::strcmp(argv[1], "-h") || !std::strcmp(argv[1], "--help")) return usage(stdout);
    for (const Command& c : kCommands)
        if (!std::strcmp(argv[1], c.name)) return c.run(argc - 1, argv + 1);
    std::fprintf(stderr, "krvtool: unknown command '%s'\n", argv[1]);
    return usage(stderr);
}
