// korvanel-thumbnailer: a .krv's thumbnail for file managers (share/thumbnailers/).
#include <getopt.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/error.h"
#include "shell/thumbnail.h"

namespace {

constexpr const char* kUsage =
    "usage: korvanel-thumbnailer [-s SIZE] ARCHIVE OUTPUT\n"
    "Writes a PNG of the archive's first picture, SIZE pixels wide (default 256) at 4:3, to OUTPUT.\n";

// A null problem means help was asked for: the text goes to stdout with status 0. Otherwise the
// problem and the text go to stderr with status 2.
int usage(const char* problem) {
    if (problem) std::fprintf(stderr, "korvanel-thumbnailer: %s\n", problem);
    std::fputs(kUsage, problem ? stderr : stdout);
    return problem ? 2 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    base::programName = "korvanel-thumbnailer";  // the player's messages name this program
    static const option longOptions[] = {{"size", required_argument, nullptr, 's'},
                                         {"help", no_argument, nullptr, 'h'},
                                         {nullptr, 0, nullptr, 0}};
    int size = 256;
    // Turns off getopt's own messages, so that usage() alone reports a bad option.
    opterr = 0;
    // The leading "+" ends option parsing at the first operand: "in.krv out.png -s 64" leaves four
    // operands and is refused below.
    for (int c; (c = getopt_long(argc, argv, "+s:h", longOptions, nullptr)) != -1;) {
        if (c == 'h') return usage(nullptr);
        if (c != 's') return usage("unknown option");
        char* end = nullptr;
        const long value = std::strtol(optarg, &end, 10);
        // Refuses text without digits, trailing characters ("64px") and values out of range; an
        // overflowing number comes back from strtol as a limit of long, so it fails here too,
        // before the cast to int.
        if (end == optarg || *end || value < 1 || value > shell::kMaxThumbnailSize) {
            std::fprintf(stderr, "korvanel-thumbnailer: -s %s: a size is 1 to %d pixels\n", optarg,
                         shell::kMaxThumbnailSize);
            return 2;
        }
        size = int(value);
    }
    if (argc - optind != 2) return usage("an archive and an output file, please");
    return shell::writeThumbnail(argv[optind], argv[optind + 1], size);
}
