#include <string>

#include "display_fixture.h"
#include "platform/win/messages.h"

using ddraw::testing::Call;
using display_test::DisplayFixture;

namespace {

struct ModeCase {
    const char* modes;
    int32_t w, h;
    int expectResult;
    int modeW, modeH;  // the mode set; 0 when none
};

class ModeSearch : public DisplayFixture, public testing::WithParamInterface<ModeCase> {};

TEST_P(ModeSearch, SetsTheChosenModeAndKeepsTheRequestedFrameSize) {
    const ModeCase& c = GetParam();
    start(true, c.modes);
    EXPECT_EQ(display::setDisplayMode(c.w, c.h, 16), c.expectResult);
    EXPECT_EQ(ddraw::testing::modeWidth(), c.modeW);
    EXPECT_EQ(ddraw::testing::modeHeight(), c.modeH);
    if (c.expectResult) {
        // The frame keeps the requested size even when the mode is larger: 800 x 600 stays 800 x
        // 600 in a mode of 1024 x 768, and only the back surface takes the mode's width.
        EXPECT_EQ(display::state.frameWidth, c.w);
        EXPECT_EQ(display::state.frameHeight, c.h);
        EXPECT_EQ(display::state.clearFrames, 2);
        ASSERT_NE(display::state.backSurface, nullptr);
        EXPECT_EQ(ddraw::testing::back().width, c.modeW);
    } else {
        // The size is still the 0 that SetUp stored, since a request that finds no mode must not
        // change it.
        EXPECT_EQ(display::state.frameWidth, 0);
        EXPECT_EQ(display::state.primarySurface, nullptr);
        EXPECT_EQ(display::state.backSurface, nullptr);
    }
}

// 640x400 and 512x500 both have 256000 pixels, so only their order in the list decides between
// them. For 321 x 200 the mode 320x200 is one column too narrow, and a mode has to hold the
// request in both directions.
INSTANTIATE_TEST_SUITE_P(Cases, ModeSearch,
                         testing::Values(
                             // An exact match wins although a larger mode comes first.
                             ModeCase{"320x240x16,640x480x16,320x200x16", 320, 200, 1, 320, 200},
                             // No 800x600 at 16 bits: the smallest 16-bit mode that holds it.
                             ModeCase{"800x600x32,1024x768x16", 800, 600, 1, 1024, 768},
                             // Equal areas: the first one listed.
                             ModeCase{"640x400x16,512x500x16,1024x768x16", 500, 400, 1, 640, 400},
                             ModeCase{"512x500x16,640x400x16", 500, 400, 1, 512, 500},
                             // Best fit takes the smaller area, wherever it stands.
                             ModeCase{"1280x1024x16,640x480x16,800x600x16", 600, 400, 1, 640, 480},
                             // Nothing holds the request at this depth.
                             ModeCase{"640x480x32,320x200x16", 640, 480, 0, 0, 0},
                             ModeCase{"320x200x16", 321, 200, 0, 0, 0},
                             // A mode of exactly the best-area bound is not taken.
                             ModeCase{"10000x10000x16", 800, 600, 0, 0, 0}));

TEST_F(DisplayFixture, EveryReportedModeIsListedAndLogged) {
    start(true, "320x200x16,640x480x32");
    EXPECT_TRUE(display::state.displayReady);
    ASSERT_EQ(display::state.modeCount, 2);
    EXPECT_EQ(display::state.modeList[1].width, 640);
    EXPECT_EQ(display::state.modeList[1].depth, 32);
    EXPECT_EQ(newLog(), "Found mode. x: 320 y: 200 depth: 16\nFound mode. x: 640 y: 480 depth: 32\n");
    EXPECT_TRUE(win::cursorHidden());
}

TEST_F(DisplayFixture, TheClassicListHoldsEveryOldModeAtBothDepths) {
    start(true);
    EXPECT_EQ(display::state.modeCount, 18);
    EXPECT_EQ(display::state.modeList[0].width, 320);
    EXPECT_EQ(display::state.modeList[17].width, 1280);
    EXPECT_EQ(display::state.modeList[17].depth, 32);
}

TEST_F(DisplayFixture, NoMoreThan256ModesAreStored) {
    std::string modes;
    // The widths run from 320 to 619, so that each entry shows its place in the list: entry 255
    // must be 575 wide, and the last 44 modes are dropped.
    for (int i = 0; i < 300; ++i) modes += std::to_string(320 + i) + "x200x16,";
    start(true, modes.c_str());
    EXPECT_EQ(display::state.modeCount, 256);
    EXPECT_EQ(display::state.modeList[255].width, 320 + 255);
}

TEST_F(DisplayFixture, TheCurrentFrameSizeReturnsAtOnceWhateverTheDepth) {
    start(true, "320x200x16,640x480x16");
    ASSERT_EQ(display::setDisplayMode(320, 200, 16), 1);
    const int calls = ddraw::testing::callCount(Call::SetDisplayMode);
    // A mode that is really set leaves 2 here, so a 0 that survives the next request shows that
    // nothing was set again.
    display::state.clearFrames = 0;
    // Only the size is compared. The list has no 32-bit mode at all, yet the request succeeds
    // because the frame is already 320 x 200.
    EXPECT_EQ(display::setDisplayMode(320, 200, 32), 1);
    EXPECT_EQ(ddraw::testing::callCount(Call::SetDisplayMode), calls);
    EXPECT_EQ(display::state.clearFrames, 0);
}

TEST_F(DisplayFixture, AFailedStepKeepsTheOldFrameSizeSoTheSameRequestTriesAgain) {
    start(true, "320x200x16,640x480x16");
    ASSERT_EQ(display::setDisplayMode(320, 200, 16), 1);
    // Each step is made to fail in turn. If a failure stored 640 x 480 all the same, the next
    // request would be taken for the current size and return success without any surfaces. The
    // frame size thus tells of the last mode that worked, and after a failure it does not mean
    // that a back surface exists.
    for (Call step : {Call::SetDisplayMode, Call::CreateSurface, Call::GetAttachedSurface}) {
        ddraw::testing::failNext(step, ddraw::DDERR_GENERIC);
        EXPECT_EQ(display::setDisplayMode(640, 480, 16), 0);
        EXPECT_EQ(display::state.frameWidth, 320);
        EXPECT_EQ(display::state.frameHeight, 200);
        EXPECT_EQ(display::state.backSurface, nullptr);
    }
    EXPECT_EQ(display::setDisplayMode(640, 480, 16), 1);
    EXPECT_EQ(display::state.frameWidth, 640);
}

TEST_F(DisplayFixture, WithoutDirectDrawEveryFullscreenModeFails) {
    // The failure is planned before start because DirectDraw is created there. The window is made
    // all the same.
    ddraw::testing::failNext(Call::DirectDrawCreate, ddraw::DDERR_GENERIC);
    start(true, "320x200x16");
    EXPECT_EQ(newLog(), "DirectDrawCreate failed!\n");
    EXPECT_FALSE(display::state.displayReady);
    EXPECT_NE(display::state.mainWindow, nullptr);
    EXPECT_EQ(display::setDisplayMode(320, 200, 16), 0);
    display::probePixelFormat();  // without surfaces: nothing to ask, still a frame buffer
    display::presentFrame();
    // TearDown calls closeDisplay once more, so closing has to work twice in a row and also
    // without DirectDraw.
    display::closeDisplay();
    EXPECT_EQ(display::state.mainWindow, nullptr);
}

TEST_F(DisplayFixture, TheFullscreenWindowIsAPopupAtTheOldPlace) {
    start(true, "320x200x16");
    ASSERT_NE(display::state.mainWindow, nullptr);
    EXPECT_EQ(display::state.mainWindow->style, win::WS_POPUP);
    EXPECT_EQ(display::state.mainWindow->x, 200);
    // The full-screen window is created at the same size as a plain one in a window: 320 + 6 by
    // 200 + 25.
    EXPECT_EQ(display::state.mainWindow->width, 326);
    EXPECT_EQ(display::state.mainWindow->height, 225);
    EXPECT_TRUE(display::state.mainWindow->visible);
}

// The created size is that of the window before any mode is set; the dib size is that of the
// bitmap, and of the window once a mode has been set.
struct WindowCase {
    bool twice, onTop;
    int dibW, dibH, createdW, createdH;
};

class WindowedMode : public DisplayFixture, public testing::WithParamInterface<WindowCase> {};

TEST_P(WindowedMode, ResizesToTheDibAndMakesANewOneForEveryRequest) {
    const WindowCase& c = GetParam();
    base::settings.doubleSize = c.twice;
    base::settings.alwaysOnTop = c.onTop;
    start(false);
    ASSERT_NE(display::state.mainWindow, nullptr);
    EXPECT_EQ(display::state.mainWindow->width, c.createdW);
    EXPECT_EQ(display::state.mainWindow->height, c.createdH);
    EXPECT_EQ(display::state.mainWindow->style, win::WS_CAPTION | win::WS_SYSMENU | win::WS_MINIMIZEBOX);
    ASSERT_EQ(display::setDisplayMode(320, 200, 16), 1);
    // Kept only to compare the address later; the memory behind it is gone after the next request.
    const uint16_t* first = display::state.dibBits;
    ASSERT_EQ(display::setDisplayMode(640, 480, 16), 1);
    EXPECT_EQ(display::state.frameWidth, 640);
    EXPECT_EQ(display::state.frameHeight, 480);
    // The bitmap does not follow the request. After 640 x 480 the frame has that size, but bitmap
    // and window are 320 x 200, or 640 x 400 with doubleSize.
    EXPECT_EQ(display::state.mainWindow->width, c.dibW);  // no frame metrics: outer = client
    EXPECT_EQ(display::state.mainWindow->height, c.dibH);
    EXPECT_EQ(display::state.mainWindow->topmost, c.onTop);
    EXPECT_EQ(display::state.dibHeader.biSize, 40u);
    EXPECT_EQ(display::state.dibHeader.biWidth, c.dibW);
    // A positive height means that the bottom row comes first in memory, which code writing to
    // dibBits has to allow for.
    EXPECT_EQ(display::state.dibHeader.biHeight, c.dibH);
    EXPECT_EQ(display::state.dibHeader.biBitCount, 16);
    EXPECT_EQ(display::state.dibHeader.biCompression, win::BI_RGB);
    // The division is in integers and drops the fraction: 1024000 / 271 gives 3778, and a value
    // rounded to 3779 would fail.
    EXPECT_EQ(display::state.dibHeader.biXPelsPerMeter, 1024 * 1000 / 271);
    EXPECT_NE(display::state.dibBits, nullptr);
    EXPECT_NE(display::state.dibBits, first);
    EXPECT_EQ(win::liveBitmaps(), 1);  // the earlier section is gone
    EXPECT_EQ(drawdib::liveHandles(), 1);
    display::closeDisplay();
    EXPECT_EQ(win::liveBitmaps(), 0);
    EXPECT_EQ(drawdib::liveHandles(), 0);
    EXPECT_FALSE(display::state.displayReady);
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowedMode,
                         testing::Values(WindowCase{false, false, 320, 200, 326, 225},
                                         WindowCase{true, true, 640, 400, 646, 505}));

TEST_F(DisplayFixture, CloseDisplayGivesDirectDrawBackSoTheNextRunGetsIt) {
    start(true, "320x200x16");
    ASSERT_EQ(display::setDisplayMode(320, 200, 16), 1);
    display::closeDisplay();
    EXPECT_EQ(display::state.directDraw, nullptr);
    EXPECT_EQ(display::state.primarySurface, nullptr);
    EXPECT_EQ(display::state.mainWindow, nullptr);
    // The size is cleared by hand, as SetUp does for a new test. With 320 x 200 still stored, the
    // second setDisplayMode would return at once and make no surfaces.
    display::state.frameWidth = display::state.frameHeight = 0;
    start(true, "320x200x16");
    EXPECT_TRUE(display::state.displayReady);
    EXPECT_EQ(display::setDisplayMode(320, 200, 16), 1);
}

TEST_F(DisplayFixture, AShownWindowBecomesTheActiveOne) {
    start(false);
    win::MSG msg{};
    ASSERT_TRUE(win::PeekMessageA(&msg, display::state.mainWindow, 0, 0, win::PM_REMOVE));
    EXPECT_EQ(msg.message, win::WM_ACTIVATEAPP);
    // For this message a wParam of 1 means that the application is being activated, 0 that it is
    // losing its place.
    EXPECT_EQ(msg.wParam, 1u);
}

}  // namespace
