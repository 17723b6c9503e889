// Every present path, pixel by pixel, against the rules written out plainly per pixel.
#include <algorithm>
#include <vector>

#include "display_fixture.h"
#include "platform/drawdib/drawdib.h"

using display_test::DisplayFixture;
using display_test::pattern;

namespace {

// Frame pixel that the copy path puts at surface (x, y), or -1 for none.
int copied(int x, int y, int sw, int sh, int fw, int fh) {
    // The two margins round differently. For a 321 by 201 frame on 640 by 480, top is 279 / 2 =
    // 139, while left first drops the odd bit of 319 and gives 318 / 2 = 159. The unsigned
    // subtraction makes top huge when the frame is taller than the surface, so no row matches.
    const int top = int((unsigned(sh) - unsigned(fh)) / 2), left = ((sw - fw) & ~1) / 2;
    // A row is copied in whole groups of 8 pixels: a width of 100 gives 96.
    const int perRow = fw / 8 * 8;
    if (y < top || y >= top + fh || x < left || x >= left + perRow) return -1;
    // The source runs on without skipping the pixels left over in a row. With a width of 100, the
    // second surface row starts at index 96, still in frame row 0, and reaches frame row 1 four
    // pixels later.
    const int index = (y - top) * perRow + (x - left);
    return pattern(index % fw, index / fw);
}

int scaled(int x, int y, int sw, int sh, int fw, int fh) {
    // Steps are in 1/256 of a frame pixel and cut down to whole numbers: 320 to 640 gives 128, and
    // 200 to 480 gives 106, not 106.67.
    const int xs = fw * 256 / sw, ys = fh * 256 / sh;
    // Exact doubling writes four surface pixels at a time. On a width of 642 it stops at column
    // 640, and the last two keep their old contents.
    if (xs == 128 && x >= sw / 4 * 4) return -1;
    return pattern(int(unsigned(x * xs) >> 8), int(unsigned(y * ys) >> 8));
}

struct FullCase {
    const char* modes;
    int fw, fh;
    bool resize;
    int padding;  // bytes after every surface row
};

class FullscreenPresent : public DisplayFixture, public testing::WithParamInterface<FullCase> {};

TEST_P(FullscreenPresent, EverySurfacePixelShowsItsFramePixel) {
    const FullCase& c = GetParam();
    base::settings.resizeToFullscreen = c.resize;
    ddraw::testing::setPitchPadding(c.padding);
    start(true, c.modes);
    frame(c.fw, c.fh);
    // Rounds 0 and 1 expect cleared margins on the copy path. Round 2 expects the fill to survive
    // there, which shows that clearing has stopped.
    for (int round = 0; round < 3; ++round) {
        // Old contents everywhere: only the first two copies clear them.
        const ddraw::testing::View back = ddraw::testing::back();
        ASSERT_NE(back.pixels, nullptr);
        // The fill covers the row padding too. Two such bytes read back as the pixel 0xEEEE.
        std::fill_n(ddraw::testing::backPixels(), size_t(back.pitch) * back.height, uint8_t(0xEE));
        const int flips = ddraw::testing::callCount(ddraw::testing::Call::Flip);
        display::presentFrame();
        EXPECT_EQ(ddraw::testing::callCount(ddraw::testing::Call::Flip), flips + 1);
        const ddraw::testing::View v = ddraw::testing::front();
        // Equal sizes take the copy path even when resizing is on.
        const bool copy = !c.resize || (v.width == c.fw && v.height == c.fh);
        int wrong = 0;
        for (int y = 0; y < v.height && wrong < 5; ++y)
            for (int x = 0; x < v.width && wrong < 5; ++x) {
                int want = copy ? copied(x, y, v.width, v.height, c.fw, c.fh)
                                : scaled(x, y, v.width, v.height, c.fw, c.fh);
                // Pixels outside the picture are 0 only while the copy path still clears. The
                // scale path clears nothing for a frame with pixels, so there the fill is expected
                // in every round.
                if (want < 0) want = copy && round < 2 ? 0 : 0xEEEE;
                if (v.at(x, y) != want) {
                    ADD_FAILURE() << "round " << round << " pixel " << x << "," << y << ": " << v.at(x, y)
                                  << " want " << want;
                    ++wrong;
                }
            }
        // The padding after each row is never written.
        if (c.padding) {
            // pixels is indexed in bytes, so width * 2 is the first byte after row 0.
            EXPECT_EQ(v.pixels[v.width * 2], 0xEE);
        }
    }
    const bool copyPath = !c.resize ||
                          (ddraw::testing::modeWidth() == c.fw && ddraw::testing::modeHeight() == c.fh);
    // Three copies take the count from 2 to 0 and no lower.
    EXPECT_EQ(display::state.clearFrames, copyPath ? 0 : 2);  // only copies count it down
}

// The x and y steps pick the path. An x step of 128 means doubling, as with 320 to 640 or 321 to
// 642. The others use the general stretch: 320 by 200 on 800 by 600 steps by 102 and 85, and 640
// by 480 on 1024 by 768 steps by 160 both ways.
INSTANTIATE_TEST_SUITE_P(
    Paths, FullscreenPresent,
    testing::Values(FullCase{"320x200x16", 320, 200, false, 0},   // plain copy
                    FullCase{"320x200x16", 320, 200, true, 0},    // same size: copy
                    FullCase{"640x480x16", 320, 200, false, 0},   // centred at 160, 140
                    FullCase{"640x480x16", 320, 200, false, 64},  // lPitch, not the width
                    FullCase{"640x480x16", 100, 50, false, 0},    // width not a multiple of 8
                    FullCase{"640x480x16", 321, 201, false, 0},   // odd margins
                    FullCase{"640x480x16", 320, 200, true, 0},    // doubling, y step 106
                    FullCase{"640x480x16", 320, 200, true, 64},
                    FullCase{"320x240x16", 320, 200, true, 0},  // x step 256, general
                    FullCase{"800x600x16", 320, 200, true, 0},  // stretch
                    FullCase{"1024x768x16", 640, 480, true, 0},
                    FullCase{"642x480x16", 321, 200, true, 0}));  // doubling, odd width

TEST_F(DisplayFixture, TheCentredCopyLandsAtColumn160Row140) {
    start(true, "640x480x16");
    frame(320, 200);
    display::presentFrame();
    const auto v = ddraw::testing::front();
    EXPECT_EQ(v.at(160, 140), pattern(0, 0));
    // The far corner: 160 + 319 = 479 and 140 + 199 = 339.
    EXPECT_EQ(v.at(479, 339), pattern(319, 199));
    EXPECT_EQ(v.at(159, 140), 0);
    EXPECT_EQ(v.at(160, 139), 0);
}

TEST_F(DisplayFixture, StretchedRowsFollowTheYStep) {
    base::settings.resizeToFullscreen = 1;
    start(true, "640x480x16");
    frame(320, 200);
    display::presentFrame();
    const auto v = ddraw::testing::front();
    // 479 * 106 = 50774, and shifted right by 8 that is 198. The rounded-down step means frame row
    // 199 is never shown.
    EXPECT_EQ(v.at(0, 479), pattern(0, 198));
    EXPECT_EQ(v.at(639, 479), pattern(319, 198));
    EXPECT_EQ(v.at(2, 100), pattern(1, (100 * 106) >> 8));
}

struct WindowCase {
    int fw, fh;
    bool twice;
};

// Frame pixel at memory row r, column c of the DIB, by the windowed rules; rows that would
// leave the frame show its nearest edge row.
int windowed(int c, int r, int fw, int fh, bool twice) {
    const int w = twice ? 640 : 320, h = twice ? 400 : 200;
    const int xs = fw * 256 / w, ys = fh * 256 / h;
    // Both ends are needed. A 160 by 100 frame at single size starts at 99 * 256 = 25344 and steps
    // by 128, so memory row 199 falls to -128 and shows row 0. A doubled frame one row high has a
    // step of 0 and stays at 256, which would be row 1, so it is held at row 0.
    auto clamp = [&](long acc) { return acc < 0 ? 0 : int(std::min<long>(acc >> 8, fh - 1)); };
    if (twice && xs == 128 && ys == 128) return pattern(c / 2, fh - 1 - r / 2);
    // Memory row 0 is the bottom of the picture, so the position counts down. The doubled size
    // takes one step off before its first row: with 480 frame rows the step is 307, and row 0
    // reads (122880 - 307) >> 8 = 478, not 479. Single size starts on the last row itself.
    const long acc = twice ? long(fh) * 256 - long(r + 1) * ys : long(fh - 1) * 256 - long(r) * ys;
    return pattern(int(unsigned(c * xs) >> 8), clamp(acc));
}

class WindowedPresent : public DisplayFixture, public testing::WithParamInterface<WindowCase> {};

TEST_P(WindowedPresent, EveryDibPixelShowsItsFramePixel) {
    const WindowCase& c = GetParam();
    base::settings.doubleSize = c.twice;
    start(false);
    frame(c.fw, c.fh);
    // The draw count keeps running, so only the difference belongs to this present.
    const int draws = drawdib::lastDraw().count;
    display::presentFrame();
    ASSERT_EQ(drawdib::lastDraw().count, draws + 1);
    const int w = c.twice ? 640 : 320, h = c.twice ? 400 : 200;
    ASSERT_EQ(drawdib::lastDraw().width, w);
    ASSERT_EQ(drawdib::lastDraw().bits, display::state.dibBits);
    int wrong = 0;
    for (int r = 0; r < h && wrong < 5; ++r)
        for (int x = 0; x < w && wrong < 5; ++x) {
            const int want = windowed(x, r, c.fw, c.fh, c.twice);
            // DIB rows follow each other without padding, since 320 or 640 16-bit pixels already
            // fill whole 32-bit units.
            if (display::state.dibBits[r * w + x] != want) {
                ADD_FAILURE() << "memory row " << r << " column " << x << ": "
                              << display::state.dibBits[r * w + x] << " want " << want;
                ++wrong;
            }
        }
}

INSTANTIATE_TEST_SUITE_P(Paths, WindowedPresent,
                         testing::Values(WindowCase{320, 200, false},  // row copy
                                         WindowCase{640, 480, false},  // x step 512
                                         WindowCase{160, 100, false},  // rows run past the top
                                         WindowCase{321, 200, false},  // x step 256 still
                                         WindowCase{320, 200, true},   // doubling
                                         WindowCase{640, 400, true},   // steps 256: general
                                         WindowCase{640, 480, true}, WindowCase{100, 1, true},  // y step 0
                                         WindowCase{1, 1, false}));

TEST_F(DisplayFixture, WindowedRowsAreStoredBottomUp) {
    start(false);
    frame(640, 480);
    display::presentFrame();
    EXPECT_EQ(display::state.dibBits[0], pattern(0, 479));
    // The y step is 480 * 256 / 200 = 614, so the top row reads (479 * 256 - 199 * 614) >> 8 = 438
    // >> 8 = 1. Frame row 0 isn't reached.
    EXPECT_EQ(display::state.dibBits[199 * 320], pattern(0, 1));
    EXPECT_EQ(display::state.dibBits[5], pattern(10, 479));
}

TEST_F(DisplayFixture, TheDoubledFramesBottomRowFillsTheBottomTwoRows) {
    base::settings.doubleSize = 1;
    start(false);
    frame(320, 200);
    display::presentFrame();
    EXPECT_EQ(display::state.dibBits[0], pattern(0, 199));
    // Memory row 1 repeats the bottom frame row, and column 3 halves to 1.
    EXPECT_EQ(display::state.dibBits[640 + 3], pattern(1, 199));
    EXPECT_EQ(display::state.dibBits[399 * 640 + 639], pattern(319, 0));
}

TEST_F(DisplayFixture, InactiveFullscreenDrawsNothingButAWindowStillDraws) {
    start(true, "320x200x16");
    frame(320, 200);
    base::appActive = false;
    newLog();
    display::presentFrame();
    EXPECT_EQ(newLog(), "Copying but not active!\n");
    // The present gives up before it locks anything, so the surface keeps its initial 0.
    EXPECT_EQ(ddraw::testing::callCount(ddraw::testing::Call::Lock), 0);
    EXPECT_EQ(ddraw::testing::front().at(0, 0), 0);
    display::closeDisplay();

    display::state.frameWidth = display::state.frameHeight = 0;
    // appActive isn't set back here: the windowed path is meant to draw without it.
    start(false);
    frame(320, 200);
    const int draws = drawdib::lastDraw().count;
    display::presentFrame();
    EXPECT_EQ(drawdib::lastDraw().count, draws + 1);
}

// A full-screen frame of no pixels is still presented: the back buffer is cleared (the
// copy path while clearFrames counts, the scale path always) and flipped, nothing is read.
struct EmptyCase {
    const char* modes;
    bool resize;
    int32_t width, height;
};

class EmptyFullscreenFrame : public DisplayFixture, public testing::WithParamInterface<EmptyCase> {};

TEST_P(EmptyFullscreenFrame, IsClearedAndFlipped) {
    const EmptyCase& c = GetParam();
    base::settings.resizeToFullscreen = c.resize;
    start(true, c.modes);
    frame(320, 200);
    display::presentFrame();
    ASSERT_NE(ddraw::testing::front().at(5, 5), 0);
    // One clear is left for the copy path, which would otherwise keep the old picture. The scale
    // path doesn't depend on this count.
    display::state.clearFrames = 1;
    display::state.frameWidth = c.width;
    display::state.frameHeight = c.height;
    guest::store(display::kInfoFrameBuffer, uint32_t(0xFFFFFF00u));  // never read
    const int flips = ddraw::testing::callCount(ddraw::testing::Call::Flip);
    newLog();
    display::presentFrame();
    // The same address makes a frame with pixels log "out of range" and get dropped. Silence here
    // shows that an empty frame is handled without that check.
    EXPECT_EQ(newLog(), "");
    EXPECT_EQ(ddraw::testing::callCount(ddraw::testing::Call::Flip), flips + 1);
    EXPECT_EQ(ddraw::testing::front().at(5, 5), 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, EmptyFullscreenFrame,
                         testing::Values(EmptyCase{"320x200x16", false, 0, 200},
                                         EmptyCase{"320x200x16", false, 320, 0},
                                         EmptyCase{"640x480x16", true, 0, 200},
                                         EmptyCase{"640x480x16", true, 320, 0}));

}  // namespace
