/*
 * Tests how the message pump and the window procedure turn keys, close, activation and pause
 * messages into the shared abort flag, the active flag and the pause of the run's clock. A test
 * posts messages or scripts the events that a waiting pump will receive, calls shell::pumpMessages
 * or shell::windowProc, and reads the globals afterwards. Time stands still unless a test adds to
 * fakeNow, so pauses and limits come out exact. The state is global, so SetUp puts it back before
 * each test and starts the quit limits last, once the fake clock is in place.
 */
#include "shell/pump.h"

#include <gtest/gtest.h>

#include "base/quit_limits.h"
#include "platform/clock.h"
#include "platform/options.h"
#include "runtime/clock.h"
#include "runtime/part_start.h"
#include "runtime/run.h"
#include "support/debug_log_capture.h"
#include "support/test_window.h"

namespace {

using testing_support::TestWindow;

uint32_t fakeNow = 0;
// fakeNow is in milliseconds and the clock answers in nanoseconds. The cast comes before the
// multiplication because 5000 * 1000000 is over the 32-bit range.
int64_t fakeTime() { return int64_t(fakeNow) * 1000000; }
const platform::Clock fakeClock{fakeTime};

struct PumpTest : ::testing::Test {
    testing_support::DebugLogCapture log;
    TestWindow window;
    void SetUp() override {
        platform::setClock(&fakeClock);
        fakeNow = 1000;
        runtime::aborted = false;
        runtime::partRunning = false;
        runtime::clockState.paused = false;
        runtime::clockState.base = 0;
        base::settings.fullscreen = 0;
        base::settings.runOnlyWhenActive = 0;
        platform::options = platform::Options{};
        base::startQuitLimits();
    }
    void TearDown() override { platform::setClock(nullptr); }
    // The predicate captures nothing and reads the static `wanted` instead, so each call has to
    // set it before the search.
    static bool queued(win::UINT message) {
        static win::UINT wanted;
        wanted = message;
        return win::QueueHolds(display::state.mainWindow,
                               [](const win::MSG& m) { return m.message == wanted; });
    }
};

TEST_F(PumpTest, EscapeWhileAPartRunsIsTakenWithinOnePump) {
    // An abort is pending only while a part runs: with this false, the next test gets the same
    // aborted flag but no pending abort.
    runtime::partRunning = true;
    base::appActive = false;  // an inactive pump would wait; this one leaves for the abort
    TestWindow::pressEscape();
    shell::pumpMessages();
    EXPECT_TRUE(runtime::aborted);
    EXPECT_TRUE(runtime::abortPending());
    EXPECT_EQ(testing_support::waits(), 0);
    EXPECT_EQ(log.text(), "Part aborted.\n");
    shell::pumpMessages();  // and keeps leaving until the part has ended
    EXPECT_EQ(log.text(), "Part aborted.\n");
    runtime::partRunning = false;
}

TEST_F(PumpTest, EscapeBetweenOperationsOnlySetsTheFlagAndDrains) {
    TestWindow::pressEscape();
    win::PostMessageA(display::state.mainWindow, win::WM_KEYDOWN, 'A', 0);
    shell::pumpMessages();
    EXPECT_TRUE(runtime::aborted);
    EXPECT_FALSE(runtime::abortPending());
    EXPECT_EQ(log.text(), "Part aborted.\n");
    // One pump took the Esc and the key behind it: between operations the flag doesn't stop the
    // draining.
    EXPECT_FALSE(queued(win::WM_KEYDOWN));
}

TEST_F(PumpTest, CloseBoxPostsTheQuitMessageAndOtherKeysAreIgnored) {
    win::PostMessageA(display::state.mainWindow, win::WM_KEYDOWN, 'Q', 0);
    // The same key code aborts as WM_KEYDOWN; as WM_SYSKEYDOWN, sent while Alt is held, it does
    // nothing.
    win::PostMessageA(display::state.mainWindow, win::WM_SYSKEYDOWN, win::VK_ESCAPE, 0);
    shell::pumpMessages();
    EXPECT_FALSE(runtime::aborted);
    EXPECT_EQ(shell::windowProc(display::state.mainWindow, win::WM_CLOSE, 0, 0), 0);
    shell::pumpMessages();
    EXPECT_TRUE(runtime::aborted);
}

TEST_F(PumpTest, CursorHiddenOnlyInFullScreen) {
    base::settings.fullscreen = 1;
    // A cursor is set before each WM_SETCURSOR, so the first check shows that the procedure hid
    // it, and the second isn't reading what the first half left.
    win::SetCursor(reinterpret_cast<win::HCURSOR>(1));
    shell::windowProc(display::state.mainWindow, win::WM_SETCURSOR, 0, 0);
    EXPECT_TRUE(win::cursorHidden());
    base::settings.fullscreen = 0;
    win::SetCursor(reinterpret_cast<win::HCURSOR>(1));
    shell::windowProc(display::state.mainWindow, win::WM_SETCURSOR, 0, 0);
    EXPECT_FALSE(win::cursorHidden());
}

// The clock pauses for a lost foreground only if run-only-when-active or full-screen is set. With
// neither, appActive stays or becomes true even for wParam 0.
TEST_F(PumpTest, ActivationStepsFollowTheOptions) {
    struct Case {
        int32_t onlyActive, fullscreen;
        bool activeBefore;
        win::WPARAM wParam;
        bool activeAfter, paused;
    } cases[] = {
        {0, 0, true, 0, true, false},                                   // never pauses
        {0, 0, false, 0, true, false},  {1, 0, true, 0, false, true},   // becoming inactive pauses
        {0, 1, true, 0, false, true},   {1, 1, false, 1, true, false},  // becoming active resumes
        {1, 0, false, 0, false, false},                                 // inactive again: nothing is called
        {1, 0, true, 1, true, false},
    };
    for (const Case& c : cases) {
        base::settings.runOnlyWhenActive = c.onlyActive;
        base::settings.fullscreen = c.fullscreen;
        base::appActive = c.activeBefore;
        // True only for a row that goes from inactive to active. In the row {1, 0, false, 0} the
        // clock starts unpaused and has to stay so, which shows that a second deactivation doesn't
        // pause it.
        runtime::clockState.paused = !c.activeBefore && c.wParam;  // a pause to end
        shell::windowProc(display::state.mainWindow, win::WM_ACTIVATEAPP, c.wParam, 0);
        EXPECT_EQ(base::appActive, c.activeAfter)
            << c.onlyActive << c.fullscreen << c.activeBefore << c.wParam;
        EXPECT_EQ(runtime::clockState.paused, c.paused)
            << c.onlyActive << c.fullscreen << c.activeBefore << c.wParam;
    }
}

TEST_F(PumpTest, InactivePumpWaitsForActivationAndCutsThePause) {
    base::settings.runOnlyWhenActive = 1;
    shell::windowProc(display::state.mainWindow, win::WM_ACTIVATEAPP, 0, 0);
    fakeNow += 5000;
    // The key alone doesn't end the wait; the activation does. Two events make two waits, and the
    // clock paused at 1000 and resumed at 6000, so base grows by 5000.
    testing_support::scriptedEvents() = {{win::WM_KEYDOWN, 'X'}, {win::WM_ACTIVATEAPP, 1}};
    shell::pumpMessages();
    EXPECT_TRUE(base::appActive);
    EXPECT_EQ(testing_support::waits(), 2);
    EXPECT_EQ(runtime::clockState.base, 5000u);
}

TEST_F(PumpTest, QuitWhileInactiveIsStillTaken) {
    base::settings.runOnlyWhenActive = 1;
    base::appActive = false;
    runtime::partRunning = true;
    testing_support::scriptedEvents() = {{win::WM_KEYDOWN, win::VK_ESCAPE}};
    shell::pumpMessages();  // returns for the abort although still inactive
    EXPECT_TRUE(runtime::abortPending());
    EXPECT_FALSE(base::appActive);
    runtime::partRunning = false;
}

TEST_F(PumpTest, FrameLimitPostsEscapeOnce) {
    platform::options.maxFrames = 2;
    // With a limit of 2 the first frame posts nothing, the second posts Esc, and the third adds no
    // other.
    base::noteFramePresented(display::state.mainWindow);
    EXPECT_FALSE(queued(win::WM_KEYDOWN));
    base::noteFramePresented(display::state.mainWindow);
    base::noteFramePresented(display::state.mainWindow);
    shell::pumpMessages();
    EXPECT_TRUE(runtime::aborted);
    EXPECT_EQ(log.text(), "Part aborted.\n");  // one Esc, one abort
}

TEST_F(PumpTest, SecondsLimitCountsFromTheRunStart) {
    platform::options.maxSeconds = 1.5;
    // The run starts at 1000, so 1.5 seconds end at 2500: at 2499 the pump goes on, at 2500 it
    // aborts. The limit itself counts as reached.
    fakeNow += 1499;
    shell::pumpMessages();
    EXPECT_FALSE(runtime::aborted);
    fakeNow += 1;
    shell::pumpMessages();
    EXPECT_TRUE(runtime::aborted);
}

TEST_F(PumpTest, PauseStandsTheDemoStillWhateverTheOptions) {
    const std::pair<int32_t, int32_t> options[] = {{0, 0}, {1, 0}, {0, 1}};
    for (const auto& [onlyActive, fullscreen] : options) {
        SCOPED_TRACE(std::to_string(onlyActive) + std::to_string(fullscreen));
        base::settings.runOnlyWhenActive = onlyActive;
        base::settings.fullscreen = fullscreen;
        base::appActive = true;
        // fakeNow isn't put back between the rounds, but base and the number of waits add up, so
        // both start from 0 again.
        runtime::clockState.base = 0;
        testing_support::waits() = 0;
        const std::string caption = display::state.mainWindow->caption;
        shell::windowProc(display::state.mainWindow, win::WM_APP_PAUSE, 0, 0);
        EXPECT_TRUE(runtime::clockState.paused);
        EXPECT_FALSE(shell::runGoesOn());
        EXPECT_EQ(display::state.mainWindow->caption, caption + " (paused)");
        fakeNow += 5000;
        // A key is handled while paused; the second Pause resumes.
        testing_support::scriptedEvents() = {{win::WM_KEYDOWN, 'X'}, {win::WM_APP_PAUSE, 0}};
        shell::pumpMessages();
        EXPECT_EQ(testing_support::waits(), 2);
        EXPECT_TRUE(shell::runGoesOn());
        EXPECT_FALSE(runtime::clockState.paused);
        EXPECT_EQ(runtime::clockState.base, 5000u);
        EXPECT_EQ(display::state.mainWindow->caption, caption);
    }
}

TEST_F(PumpTest, APauseOutlastsALostForegroundAndTheClockStopsOnce) {
    base::settings.runOnlyWhenActive = 1;
    shell::windowProc(display::state.mainWindow, win::WM_APP_PAUSE, 0, 0);  // at 1000
    fakeNow += 1000;
    shell::windowProc(display::state.mainWindow, win::WM_ACTIVATEAPP, 0, 0);
    EXPECT_EQ(runtime::clockState.pauseStart, 1000u);  // not paused again
    fakeNow += 1000;
    shell::windowProc(display::state.mainWindow, win::WM_ACTIVATEAPP, 1, 0);
    EXPECT_TRUE(runtime::clockState.paused);  // active again, still paused by the user
    EXPECT_FALSE(shell::runGoesOn());
    fakeNow += 1000;
    shell::windowProc(display::state.mainWindow, win::WM_APP_PAUSE, 0, 0);
    EXPECT_FALSE(runtime::clockState.paused);
    // One pause from 1000 to 4000. The loss at 2000 and the return at 3000 neither restart nor end
    // it, so base is 4000 - 1000 = 3000.
    EXPECT_EQ(runtime::clockState.base, 3000u);
    EXPECT_TRUE(shell::runGoesOn());
}

TEST_F(PumpTest, ARunThatEndsPausedLeavesTheClockRunning) {
    shell::windowProc(display::state.mainWindow, win::WM_APP_PAUSE, 0, 0);
    fakeNow += 2000;
    // Ends the pause as a second WM_APP_PAUSE would and adds the 2000 ms to base; the call further
    // down must not add them again.
    shell::endPause();
    EXPECT_TRUE(shell::runGoesOn());
    EXPECT_FALSE(runtime::clockState.paused);
    EXPECT_EQ(runtime::clockState.base, 2000u);
    shell::endPause();  // not paused: nothing
    EXPECT_TRUE(shell::runGoesOn());
    EXPECT_EQ(runtime::clockState.base, 2000u);
}

TEST_F(PumpTest, PAndPauseAsKeyMessagesAreOrdinaryKeys) {
    // 0x13 is VK_PAUSE. Pausing goes through WM_APP_PAUSE, so neither key changes the state when
    // it arrives as WM_KEYDOWN.
    for (win::WPARAM key : {win::WPARAM('P'), win::WPARAM(0x13)}) {
        shell::windowProc(display::state.mainWindow, win::WM_KEYDOWN, key, 0);
        EXPECT_TRUE(shell::runGoesOn()) << key;
        EXPECT_FALSE(runtime::clockState.paused) << key;
    }
}

}  // namespace
