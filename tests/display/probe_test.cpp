/*
 * Checks the pixel format and frame buffer that a probe leaves in the guest info block, against
 * masks set by hand. The tests start the display through the fixture, set a mode and then probe,
 * so that order is the path under test. Some run full-screen, where the surface masks decide the
 * format, and others windowed, where the format is fixed. What the tests share is the info block,
 * where they plant values before a probe to see which survive it, and the log, which they empty
 * just before the call whose lines they compare.
 */
#include "base/part_memory.h"
#include "display_fixture.h"

using display_test::DisplayFixture;

namespace {

struct MaskCase {
    uint32_t r, g, b;
    // The initialiser gives the three shifts first, then the three bit counts, in the order red,
    // green, blue.
    display::PixelFormat expect;
    const char* logLine;
};

class FullscreenProbe : public DisplayFixture, public testing::WithParamInterface<MaskCase> {};

// The shift is the place of a mask's lowest set bit and the count is the length of the run that
// starts there. 0x07E0 starts at bit 5 and runs for six bits, giving 5 and 6; 0x0F0F stops at its
// gap after bit 3, giving 0 and 4.
TEST_P(FullscreenProbe, CountsTheLowestRunOfEachMask) {
    const MaskCase& c = GetParam();
    start(true, "320x200x16");
    // Six different values, so a colour that the probe skips can be told by its seed: a zero blue
    // mask leaves blueShift 3 and blueBits 6.
    guest::store(display::kInfoPixelFormat, display::PixelFormat{1, 2, 3, 4, 5, 6});
    ddraw::testing::setPixelMasks(c.r, c.g, c.b);
    display::setDisplayMode(320, 200, 16);
    // Discards what the start and the mode change logged, so the next read holds the probe's line
    // alone.
    newLog();
    display::probePixelFormat();
    EXPECT_EQ(newLog(), c.logLine);
    display::PixelFormat f = display::currentPixelFormat();
    EXPECT_EQ(f.redShift, c.expect.redShift);
    EXPECT_EQ(f.greenShift, c.expect.greenShift);
    EXPECT_EQ(f.blueShift, c.expect.blueShift);
    EXPECT_EQ(f.redBits, c.expect.redBits);
    EXPECT_EQ(f.greenBits, c.expect.greenBits);
    EXPECT_EQ(f.blueBits, c.expect.blueBits);
}

INSTANTIATE_TEST_SUITE_P(
    Masks, FullscreenProbe,
    testing::Values(MaskCase{0xF800, 0x07E0, 0x001F, {11, 5, 0, 5, 6, 5}, "Check components: f800 7e0 1f\n"},
                    MaskCase{0x7C00, 0x03E0, 0x001F, {10, 5, 0, 5, 5, 5}, "Check components: 7c00 3e0 1f\n"},
                    // Only the lowest run of a mask with a gap counts.
                    MaskCase{0x0F0F, 0x07E0, 0x001F, {0, 5, 0, 4, 6, 5}, "Check components: f0f 7e0 1f\n"},
                    // A zero mask leaves that colour's bytes as they were (1 and 4 here).
                    MaskCase{0xF800, 0x07E0, 0x0000, {11, 5, 3, 5, 6, 6}, "Check components: f800 7e0 0\n"}));

TEST_F(DisplayFixture, TheWindowedFormatIsAlwaysFiveFiveFive) {
    // These are 5-6-5 masks on purpose: a windowed probe that took them over would report redShift
    // 11 and greenBits 6.
    ddraw::testing::setPixelMasks(0xF800, 0x07E0, 0x001F);
    start(false);
    display::setDisplayMode(320, 200, 16);
    display::probePixelFormat();
    display::PixelFormat f = display::currentPixelFormat();
    EXPECT_EQ(f.redShift, 10);
    EXPECT_EQ(f.greenShift, 5);
    EXPECT_EQ(f.blueShift, 0);
    EXPECT_EQ(f.redBits, 5);
    EXPECT_EQ(f.greenBits, 5);
    EXPECT_EQ(f.blueBits, 5);
}

TEST_F(DisplayFixture, TheBlockDescribesEachNewFrameBufferAndTheOldOneIsFreed) {
    start(false);
    guest::store(guest::kHostInfoBlock + 16, uint32_t(0xAABBCCDD));  // a part's own bytes
    display::setDisplayMode(320, 200, 16);
    display::probePixelFormat();
    const uint32_t first = display::currentFrameBuffer();
    display::probePixelFormat();
    const uint32_t second = display::currentFrameBuffer();
    EXPECT_NE(first, second);
    // A range size of 0 means that no block is allocated at the old address any more.
    EXPECT_EQ(guest::rangeSize(first), 0u);
    EXPECT_GE(guest::rangeSize(second), 320u * 200 * 2);
    uint32_t v = 0;
    guest::load(display::kInfoFrameBuffer2, v);
    EXPECT_EQ(v, second);
    guest::load(display::kInfoFrameBuffer3, v);
    EXPECT_EQ(v, second);
    guest::load(guest::kHostInfoBlock + 16, v);
    EXPECT_EQ(v, 0xAABBCCDDu);

    struct Size {
        int32_t w, h;
    };
    // The larger mode comes first, so values left over from 640 x 480 would show up in the 320 x
    // 200 round.
    for (Size s : {Size{640, 480}, Size{320, 200}}) {
        display::setDisplayMode(s.w, s.h, 16);
        display::probePixelFormat();
        int32_t pitch = 0, width = 0, height = 0;
        guest::load(display::kInfoPitch, pitch);
        guest::load(display::kInfoWidth, width);
        guest::load(display::kInfoHeight, height);
        // Rows have no padding: two bytes a pixel make 1280 for 640 and 640 for 320.
        EXPECT_EQ(pitch, s.w * 2);
        EXPECT_EQ(width, s.w);
        EXPECT_EQ(height, s.h);
    }
}

TEST_F(DisplayFixture, AFrameBufferAPartMovedIsNotTheOneFreed) {
    start(false);
    display::setDisplayMode(320, 200, 16);
    display::probePixelFormat();
    const uint32_t ours = display::currentFrameBuffer();
    const base::Block other = base::allocBlock(4096);
    // Plants a foreign block's address in the published field. The next probe must still free the
    // buffer it allocated itself and leave this one alone.
    guest::store(display::kInfoFrameBuffer, other);
    display::probePixelFormat();
    EXPECT_EQ(guest::rangeSize(ours), 0u);
    EXPECT_NE(guest::rangeSize(other), 0u);
}

TEST_F(DisplayFixture, AProbeWithoutSurfacesKeepsTheFormatAndStillHandsOutAFrame) {
    start(true, "640x480x16");
    guest::store(display::kInfoPixelFormat, display::PixelFormat{11, 5, 0, 5, 6, 5});
    EXPECT_EQ(display::setDisplayMode(320, 200, 16), 1);  // best fit: 640x480
    // The one mode on offer, 640 x 480, is too small to hold 800 x 600, so the request is refused.
    EXPECT_EQ(display::setDisplayMode(800, 600, 16), 0);
    newLog();
    display::probePixelFormat();
    // No "Check components" line means that no masks were examined, which is why the seeded
    // greenBits of 6 is still there.
    EXPECT_EQ(newLog(), "");
    EXPECT_EQ(display::currentPixelFormat().greenBits, 6);
    EXPECT_NE(guest::ptr(display::currentFrameBuffer(), 320 * 200 * 2), nullptr);
}

}  // namespace

namespace {

TEST_F(DisplayFixture, PixelFormat555GivesTheFullscreenModesFiveFiveFive) {
    // Set before the start so that the display comes up with it. The log then shows the masks as
    // the probe met them, with a green of 3e0, five bits wide.
    platform::options.pixelFormat555 = true;
    start(true, "320x200x16");
    display::setDisplayMode(320, 200, 16);
    newLog();
    display::probePixelFormat();
    EXPECT_EQ(newLog(), "Check components: 7c00 3e0 1f\n");
    EXPECT_EQ(display::currentPixelFormat().greenBits, 5);
}

}  // namespace
