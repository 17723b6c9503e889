// krvtool list ARCHIVE: what the player reads from an archive.
#include <cstdio>
#include <string>

#include "archive/archive.h"
#include "base/part_memory.h"
#include "base/terminal_text.h"
#include "commands.h"
#include "script_listing.h"

// openArchive fills the globals printed here and chooses arenaLimit, so it comes before the first
// line of output and closeArchive after the last. A failed open gives 1 with nothing listed.
int listCommand(int argc, char** argv) {
    if (argc != 2) {
        return usageError("list");
    }
    if (!archive::openArchive(argv[1])) return 1;
    std::printf("title: \"%s\"\n", base::terminalText(archive::windowTitle).c_str());
    std::printf("arena: %d bytes\n", base::arenaLimit);
    std::printf("entries: %d\n", archive::entryCount);
    std::printf("%5s  %10s  %10s  %10s\n", "entry", "offset", "stored", "unpacked");
    // Offsets and sizes are shown as the directory holds them. Entry 0 is the script, so the
    // entries it can load start at 1.
    for (int32_t i = 0; i < archive::entryCount; ++i) {
        const archive::DirectoryEntry& e = archive::directory[i];
        std::printf("%5d  %10d  %10d  %10d%s\n", i, e.offset, e.storedSize, e.unpackedSize,
                    i == 0 ? "  (script, stored raw)" : "");
    }
    std::printf("script: %d bytes\n", archive::scriptLength);
    for (const std::string& line : listScript(archive::script, archive::scriptLength, archive::entryCount))
        std::printf("%s\n", base::terminalText(line).c_str());
    archive::closeArchive();
    return 0;
}
