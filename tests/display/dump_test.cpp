// --dump-frames: each presented frame as a PNG, the right way up.
#include <filesystem>
#include <vector>

#include "display_fixture.h"
#include "support/png_file.h"

using display_test::DisplayFixture;

namespace {

using testing_support::Png;
using testing_support::readPng;

// Red top row, blue everywhere else, in the layout of the block.
void paint(uint16_t red, uint16_t blue) {
    // The values go into the frame buffer unconverted, so a mode must have been set and the caller
    // must choose the values for the current pixel layout.
    uint16_t* p = DisplayFixture::framePixels();
    for (int i = 0; i < display::state.frameWidth * display::state.frameHeight; ++i)
        p[i] = i < display::state.frameWidth ? red : blue;
}

struct DumpCase {
    bool fullscreen, twice;
    int w, h;  // of the PNG
};

class Dump : public DisplayFixture, public testing::WithParamInterface<DumpCase> {};

TEST_P(Dump, EachPresentedFrameIsAPngTheRightWayUp) {
    const DumpCase& c = GetParam();
    platform::options.dumpFramesDir = log.dir.string() + "/frames";
    base::settings.doubleSize = c.twice;
    start(c.fullscreen, "640x480x16");
    frame(320, 200);
    // Full red is 0xF800 in the 5-6-5 layout of the full screen and 0x7C00 in the 5-5-5 layout of
    // the window, while blue is 0x001F in both.
    if (c.fullscreen)
        paint(0xF800, 0x001F);
    else
        paint(0x7C00, 0x001F);
    display::presentFrame();
    display::presentFrame();
    // Files are numbered from 0, so the second present gives 000001.
    EXPECT_TRUE(std::filesystem::exists(platform::options.dumpFramesDir + "/000001.png"));
    Png png = readPng(platform::options.dumpFramesDir + "/000000.png");
    ASSERT_EQ(png.width, c.w);
    ASSERT_EQ(png.height, c.h);
    // The 320 x 200 frame sits in the middle of the 640 x 480 mode: (640 - 320) / 2 = 160 and (480
    // - 200) / 2 = 140. A window has no border.
    const int top = c.fullscreen ? 140 : 0, left = c.fullscreen ? 160 : 0;
    const uint8_t* red = png.at(left, top);
    EXPECT_EQ(red[0], 255);
    EXPECT_EQ(red[2], 0);
    // Doubled, the red row fills rows 0 and 1 of the PNG, so the first blue one is row 2.
    const uint8_t* blue = png.at(left + 5, top + (c.twice ? 2 : 1));
    EXPECT_EQ(blue[0], 0);
    EXPECT_EQ(blue[2], 255);
    if (c.fullscreen) {
        EXPECT_EQ(png.at(0, 0)[2], 0);  // the black border
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Dump,
                         testing::Values(DumpCase{false, false, 320, 200}, DumpCase{false, true, 640, 400},
                                         DumpCase{true, false, 640, 480}));

}  // namespace
