// The window's scale when nobody chose one: as large as it goes within half the desktop's
// height, so a 320 x 200 demo is not a stamp on a large screen nor taller than a small one.
#include <gtest/gtest.h>

#include "platform/picture_fit.h"

namespace {

TEST(AutomaticWindowScale, TheLargestWholeNumberWithinHalfTheDesktopsHeight) {
    struct Case {
        int height, desktop, scale;
    } cases[] = {
        {200, 768, 1},
        {200, 1024, 2},
        {200, 1080, 2},
        {200, 1200, 3},
        {200, 1440, 3},
        {200, 2160, 5},
        {400, 1024, 1},
        {400, 2160, 2},
        {200, 300, 1},   // smaller than twice the window:
                         // never below 1
        {200, 8000, 8},  // the largest --window-scale takes
        {0, 1024, 1},    // no window yet
        {200, 0, 1},     // no desktop told
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.height) + " on " + std::to_string(c.desktop));
        EXPECT_EQ(platform::automaticWindowScale(c.height, c.desktop), c.scale);
    }
}

}  // namespace
