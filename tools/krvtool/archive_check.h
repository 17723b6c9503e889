#pragma once
// What the player would make of an archive: it is opened, and every entry its script names
// is unpacked and read through the player's own code, as the operation that names it uses it.
#include <string>
#include <vector>

struct CheckLine {
    bool problem;      // the player would skip this, stop here, or show it only in part
    std::string text;  // "entry 2 module: ..." or "script byte 6: ..."
};

// One line per entry and use, in script order; a single problem line when the archive
// can't be opened at all.
std::vector<CheckLine> checkArchive(const char* path);
