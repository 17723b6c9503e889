// krvtool: the authoring kit for .KRV archives.
#include <cstdio>
#include <cstring>

#include "base/error.h"
#include "commands.h"

// The rows are in the order usage() prints them. Without options a row holds "" rather than a null
// pointer, because main reads the first character of that field to decide on the "Options:"
// heading.
const Command kCommands[] = {
    {"new", newCommand, "new DIR", "write a starter demo that builds with CMake", ""},
    {"part", partCommand, "part SOURCE... -o NAME.img [-- CFLAGS...]", "compile and link a code part",
     "  -o NAME.img       the image to make; the linked ELF, with its debug information, is\n"
     "                    kept beside it as NAME.elf\n"
     "  --depfile FILE    also write the files that were read, as a make rule for the image\n"
     "  -- CFLAGS...      compiler flags after the SDK's (-O0 to debug, -DNAME=VALUE, ...)\n"},
    {"image", imageCommand, "image IN.elf -o OUT.img", "executable image from a 32-bit ELF linked with ld -q",
     "  -o OUT.img        the image to make\n"},
    {"picture", pictureCommand, "picture IN.png -o OUT.pic", "picture entry from a PNG",
     "  -o OUT.pic        the picture entry to make\n"},
    {"pack", packCommand, "pack MANIFEST -o OUT.krv", "build an archive from a manifest, then check it",
     "  -o OUT.krv        the archive to make; beside it OUT.krv.symbols, the index of the\n"
     "                    debug files of its images, when any image has one\n"
     "  --search DIR      where to look for an entry's file not found next to the manifest\n"
     "  --depfile FILE    also write the files that were read, as a make rule for the archive\n"
     "  -q                no warnings, no check (for archives broken on purpose)\n"},
    {"check", checkCommand, "check ARCHIVE", "what the player would skip in an archive, and why", ""},
    {"list", listCommand, "list ARCHIVE", "title, arena, directory and script", ""},
    {"unpack", unpackCommand, "unpack ARCHIVE INDEX [-o FILE]", "an entry's unpacked bytes",
     "  -o FILE           write them to FILE instead of standard output\n"},
};

const Command* findCommand(const char* name) {
    for (const Command& c : kCommands)
        if (!std::strcmp(name, c.name)) return &c;
    return nullptr;
}

// Gives 2, so a command can return the call's result as its exit status, as pack does with
// usageError("pack"). A name not in the table gets the general "COMMAND ..." form.
int usageError(const char* command) {
    const Command* c = findCommand(command);
    std::fprintf(stderr, "krvtool: usage: krvtool %s\n", c ? c->usage : "COMMAND ...");
    return 2;
}

namespace {

bool isHelp(const char* arg) { return !std::strcmp(arg, "-h") || !std::strcmp(arg, "--help"); }

// The stream decides the exit status: help that was asked for goes to stdout and gives 0, a wrong
// call goes to stderr and gives 2.
int usage(FILE* out) {
    std::fprintf(out, "Usage: krvtool COMMAND ...   (krvtool COMMAND --help for one command)\n");
    // The width keeps the summaries in one column. The longest usage, part's, has 41 characters;
    // one above 42 would not be cut but would push its summary to the right.
    for (const Command& c : kCommands) std::fprintf(out, "  krvtool %-42s %s\n", c.usage, c.summary);
    std::fprintf(out, "The manual: man krvtool\n");
    return out == stdout ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
    base::programName = "krvtool";
    // Has to come first, since everything below reads argv[1].
    if (argc < 2) return usage(stderr);
    if (isHelp(argv[1])) return usage(stdout);
    if (!std::strcmp(argv[1], "--version")) {
        std::printf("krvtool %s\n", KORVANEL_VERSION);
        return 0;
    }
    const Command* c = findCommand(argv[1]);
    if (!c) {
        std::fprintf(stderr, "krvtool: unknown command '%s'\n", argv[1]);
        return usage(stderr);
    }
    // Help counts only as the sole argument, so in "krvtool part a.c -- --help" the last word
    // still reaches part.
    if (argc == 3 && isHelp(argv[2])) {
        std::printf("Usage: krvtool %s\n%s.\n%s%sThe manual: man krvtool\n", c->usage, c->summary,
                    *c->options ? "Options:\n" : "", c->options);
        return 0;
    }
    // Shifted by one, so that the command's own name is its argv[0]: "krvtool check a.krv" arrives
    // as argc 2 with argv[1] "a.krv".
    return c->run(argc - 1, argv + 1);
}
