// krvtool check ARCHIVE: per entry, what the player would skip and why; exit 1 if anything.
#include <cstdio>

#include "archive_check.h"
#include "base/terminal_text.h"
#include "commands.h"

int checkCommand(int argc, char** argv) {
    if (argc != 2 || argv[1][0] == '-') return usageError("check");
    bool problems = false;
    for (const CheckLine& line : checkArchive(argv[1])) {
        std::printf("%s\n", base::terminalText(line.text).c_str());
        problems = problems || line.problem;
    }
    std::fflush(stdout);
    if (problems) std::fprintf(stderr, "krvtool: %s: the player would not play all of it\n", argv[1]);
    return problems ? 1 : 0;
}
