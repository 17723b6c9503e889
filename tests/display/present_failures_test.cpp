// Lost surfaces, lock and flip errors, and frames that can't be had: the log lines and
// what becomes of the frame.
#include "display_fixture.h"
#include "platform/drawdib/drawdib.h"
#include "platform/headless/video.h"

using ddraw::testing::Call;
using display_test::DisplayFixture;
using display_test::pattern;

namespace {

// One armed failure: the next `times` uses of `call` return `result` in place of their normal
// outcome.
struct Scripted {
    Call call;
    ddraw::HRESULT result;
    int times;
};

// `log` is the whole text the present must write, compared exactly, so an empty string means
// silence. `clearFramesAfter` is counted from the 0 that the test sets beforehand.
struct FailureCase {
    const char* name;
    std::vector<Scripted> script;
    const char* log;
    bool shown;  // the frame reached the front
    int clearFramesAfter;
};

class PresentFailure : public DisplayFixture, public testing::WithParamInterface<FailureCase> {};

TEST_P(PresentFailure, LogsAndShowsOrDropsTheFrame) {
    const FailureCase& c = GetParam();
    start(true, "320x200x16");
    frame(320, 200);
    // From 0, a later non-zero value can only come from the present under test: a restore sets it
    // to 2, and a copy done after that restore takes it down to 1.
    display::state.clearFrames = 0;
    // Failures are armed per call, so a Restore failure can wait here until a lost Lock or Flip
    // leads to it.
    for (const Scripted& s : c.script) ddraw::testing::failNext(s.call, s.result, s.times);
    // Reading the log empties it, which leaves out whatever start and frame wrote.
    newLog();
    display::presentFrame();
    EXPECT_EQ(newLog(), c.log);
    // The mode is the size of the frame, so surface and frame coordinates agree and one pixel is
    // enough to tell.
    EXPECT_EQ(ddraw::testing::front().at(5, 5) == pattern(5, 5), c.shown);
    EXPECT_EQ(display::state.clearFrames, c.clearFramesAfter);
}

const ddraw::HRESULT kLost = ddraw::DDERR_SURFACELOST;
const ddraw::HRESULT kBusy = ddraw::DDERR_WASSTILLDRAWING;

// The moment of the loss decides the frame's fate. A surface lost at Lock is restored before the
// copy, so the frame still gets shown. One lost at Flip has already been drawn on, and restoring
// it doesn't bring the picture back, so the frame is dropped and both clears stay due. Any Lock
// error other than a loss is retried, while Flip retries only when busy.
INSTANTIATE_TEST_SUITE_P(
    Cases, PresentFailure,
    testing::Values(
        FailureCase{"LockLostRestored",
                    {{Call::Lock, kLost, 1}},
                    "Surface Lost\nSurface succesfully restored!\n",
                    true,
                    1},
        FailureCase{"LockLostNotRestored",
                    {{Call::Lock, kLost, 1}, {Call::Restore, ddraw::DDERR_WRONGMODE, 1}},
                    "Surface Lost\nRestoresurface failed!!\n",
                    false,
                    0},
        FailureCase{"LockBusy",
                    {{Call::Lock, kBusy, 2}},
                    "Still drawing, retrying.\nStill drawing, retrying.\n",
                    true,
                    0},
        FailureCase{
            "LockOtherError", {{Call::Lock, ddraw::DDERR_GENERIC, 1}}, "Still drawing, retrying.\n", true, 0},
        FailureCase{"FlipLostRestored",
                    {{Call::Flip, kLost, 1}},
                    "Surface lost (flip)\nSurface succesfully restored.\n",
                    false,
                    2},
        FailureCase{"FlipLostNotRestored",
                    {{Call::Flip, kLost, 1}, {Call::Restore, ddraw::DDERR_WRONGMODE, 1}},
                    "Surface lost (flip)\nSurface could not be restored!\n",
                    false,
                    0},
        FailureCase{"FlipBusyFlipsAgain", {{Call::Flip, kBusy, 3}}, "", true, 0},
        FailureCase{
            "FlipOtherError", {{Call::Flip, ddraw::DDERR_GENERIC, 1}}, "Weird error. (flip)\n", false, 0}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(DisplayFixture, ALockThatNeverSucceedsDropsTheFrameAfterABoundedNumberOfTries) {
    start(true, "320x200x16");
    frame(320, 200);
    // Five more failures than there are tries, so the limit ends the loop and not a lock that
    // succeeds.
    ddraw::testing::failNext(Call::Lock, ddraw::DDERR_WASSTILLDRAWING, display::kMaxLockRetries + 5);
    const int locks = ddraw::testing::callCount(Call::Lock);
    newLog();
    display::presentFrame();
    EXPECT_EQ(ddraw::testing::callCount(Call::Lock) - locks, display::kMaxLockRetries);
    EXPECT_EQ(ddraw::testing::callCount(Call::Flip), 0);
    // A search, not a full comparison, because the retries write lines of their own. The 1000 is
    // spelled out here and not taken from kMaxLockRetries.
    EXPECT_NE(newLog().find("Lock failed 1000 times, frame dropped.\n"), std::string::npos);
}

TEST_F(DisplayFixture, SurfacesLostWithTheFullScreenComeBackOnTheNextPresent) {
    start(true, "640x480x16");
    frame(320, 200);
    display::presentFrame();
    // The second copy uses up the last clear, so the 1 expected at the end must come from the
    // restore.
    display::presentFrame();
    EXPECT_EQ(display::state.clearFrames, 0);
    headless::takeFullscreenAway();
    ASSERT_TRUE(ddraw::testing::lost());
    newLog();
    display::presentFrame();
    EXPECT_EQ(newLog(), "Surface Lost\nSurface succesfully restored!\n");
    EXPECT_FALSE(ddraw::testing::lost());
    EXPECT_EQ(display::state.clearFrames, 1);
    // Centred margins: (640 - 320) / 2 = 160 and (480 - 200) / 2 = 140.
    EXPECT_EQ(ddraw::testing::front().at(160, 140), pattern(0, 0));
}

TEST_F(DisplayFixture, APresentWithoutSurfacesTouchesNothing) {
    start(true, "320x200x16");
    frame(320, 200);
    // This mode isn't in the list given to start, so the call fails and the present finds no
    // surfaces.
    EXPECT_EQ(display::setDisplayMode(640, 480, 16), 0);
    newLog();
    display::presentFrame();
    EXPECT_EQ(newLog(), "No surfaces, frame dropped.\n");
}

TEST_F(DisplayFixture, AFrameBufferAddressAPartOverwroteDropsTheFrame) {
    for (bool full : {true, false}) {
        // Otherwise the second pass would start with the frame size left by the first.
        display::state.frameWidth = display::state.frameHeight = 0;
        start(full, "320x200x16");
        frame(320, 200);
        // Stored after frame() has set a good address. Only 256 bytes lie between this one and the
        // end of the 32-bit range, far fewer than a 320 by 200 frame of 16-bit pixels needs.
        guest::store(display::kInfoFrameBuffer, uint32_t(0xFFFFFF00u));
        const int draws = drawdib::lastDraw().count;
        newLog();
        display::presentFrame();
        EXPECT_EQ(newLog(), "Frame buffer ffffff00 out of range, frame dropped.\n");
        EXPECT_EQ(drawdib::lastDraw().count, draws);
        EXPECT_EQ(ddraw::testing::callCount(Call::Flip), 0);
        display::closeDisplay();
    }
}

}  // namespace
