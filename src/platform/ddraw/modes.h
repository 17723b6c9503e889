#pragma once
// The display modes the adapter reports: --modes when given, else the classic list of
// the time at 16 and 32 bits, plus the desktop's own size on a real screen.
#include <string>
#include <vector>

namespace ddraw {

struct Mode {
    int width, height, bpp;
};

std::vector<Mode> adapterModes();
// "320x200x16,640x480x16": bad items are skipped with a message on stderr.
std::vector<Mode> parseModes(const std::string& text);

}  // namespace ddraw
