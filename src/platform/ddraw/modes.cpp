/*
 * Builds the list of display modes, each a width, a height and a bit depth. A mode text in the
 * options replaces the built-in list entirely, so the result is empty when none of its items is
 * usable. Otherwise the fixed sizes come first, each at 16 and then 32 bits, and the screen's own
 * size follows if it is not among them.
 */
#include "platform/ddraw/modes.h"

#include <cstdio>
#include <sstream>

#include "platform/options.h"
#include "platform/win/gdi.h"

namespace ddraw {

std::vector<Mode> parseModes(const std::string& text) {
    std::vector<Mode> modes;
    std::stringstream items(text);
    std::string item;
    while (std::getline(items, item, ',')) {
        Mode m{};
        char tail = 0;
        // The %c catches trailing text: 640x480x16 converts three fields and passes, 640x480x16a
        // converts four and is skipped.
        if (std::sscanf(item.c_str(), "%dx%dx%d%c", &m.width, &m.height, &m.bpp, &tail) == 3 && m.width > 0 &&
            m.height > 0 && m.width <= 16384 && m.height <= 16384 && (m.bpp == 16 || m.bpp == 32))
            modes.push_back(m);
        else
            std::fprintf(stderr, "korvanel: --modes: skipping '%s' (want WxHx16 or WxHx32)\n", item.c_str());
    }
    return modes;
}

std::vector<Mode> adapterModes() {
    if (!platform::options.headlessModes.empty()) return parseModes(platform::options.headlessModes);
    static const int classic[][2] = {{320, 200}, {320, 240}, {400, 300},  {512, 384},  {640, 400},
                                     {640, 480}, {800, 600}, {1024, 768}, {1280, 1024}};
    std::vector<Mode> modes;
    for (const auto& size : classic)
        for (int bpp : {16, 32}) modes.push_back({size[0], size[1], bpp});
    // The desktop's own size as well; the headless desktop's is among the classic ones.
    int w = win::GetSystemMetrics(win::SM_CXSCREEN), h = win::GetSystemMetrics(win::SM_CYSCREEN);
    bool listed = false;
    for (const Mode& m : modes) listed = listed || (m.width == w && m.height == h);
    if (!listed && w > 0 && h > 0)
        for (int bpp : {16, 32}) modes.push_back({w, h, bpp});
    return modes;
}

}  // namespace ddraw
