/*
 * Posts messages to two windows of one class and checks what PeekMessageA, GetMessageA and
 * QueueHolds find through a window filter, in which order, and when the window procedure runs. The
 * queue outlives a single test, so the fixture empties it before and after each one. The last test
 * does without the fixture: it closes a headless display while messages are pending and opens it
 * again to see what is left.
 */
#include <gtest/gtest.h>

#include <vector>

#include "display/display.h"
#include "platform/backends/backends.h"
#include "platform/options.h"
#include "platform/sandbox/guest_memory.h"
#include "platform/win/messages.h"
#include "platform/win/windows.h"

namespace {

// Filled by recordingProc alone, so an entry here proves a dispatch, not just a look at the queue.
std::vector<win::UINT> delivered;

win::LRESULT recordingProc(win::HWND, win::UINT message, win::WPARAM, win::LPARAM) {
    delivered.push_back(message);
    return 0;
}

struct MessageQueue : testing::Test {
    win::HWND a = nullptr, b = nullptr;
    void SetUp() override {
        win::resetQueue();
        delivered.clear();
        win::WNDCLASSA wc{};
        wc.lpfnWndProc = recordingProc;
        wc.lpszClassName = "QUEUETEST";
        win::RegisterClassA(&wc);
        a = win::CreateWindowExA(0, "QUEUETEST", "a", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        b = win::CreateWindowExA(0, "QUEUETEST", "b", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(a && b);
    }
    void TearDown() override {
        // A test that has destroyed a window itself leaves its handle null for this.
        win::DestroyWindow(a);
        win::DestroyWindow(b);
        win::resetQueue();
    }
};

TEST_F(MessageQueue, PostedInOrderWithTheQuitAfterThemAndThroughAnyWindowFilter) {
    // Posted first, yet expected last: through a's filter the order is key, close, quit.
    win::PostQuitMessage(0);
    win::PostMessageA(a, win::WM_KEYDOWN, 27, 0);
    win::PostMessageA(b, win::WM_CLOSE, 0, 0);
    win::PostMessageA(a, win::WM_CLOSE, 0, 0);
    win::MSG m{};
    ASSERT_TRUE(win::PeekMessageA(&m, a, 0, 0, win::PM_NOREMOVE));
    EXPECT_EQ(m.message, win::WM_KEYDOWN);  // peeking leaves it there
    ASSERT_EQ(win::GetMessageA(&m, a, 0, 0), win::TRUE);
    EXPECT_EQ(m.message, win::WM_KEYDOWN);
    ASSERT_EQ(win::GetMessageA(&m, a, 0, 0), win::TRUE);
    EXPECT_EQ(m.message, win::WM_CLOSE);
    EXPECT_EQ(m.hwnd, a);
    EXPECT_EQ(win::GetMessageA(&m, a, 0, 0), win::FALSE);  // the quit, although b's message waits
    EXPECT_EQ(m.message, win::WM_QUIT);
    // Taking the quit used it up, and b's message doesn't pass a's filter.
    EXPECT_FALSE(win::PeekMessageA(&m, a, 0, 0, win::PM_NOREMOVE));
    ASSERT_TRUE(win::PeekMessageA(&m, nullptr, 0, 0, win::PM_REMOVE));
    EXPECT_EQ(m.hwnd, b);
}

TEST_F(MessageQueue, DispatchReachesOnlyLiveWindows) {
    win::PostMessageA(a, win::WM_SETCURSOR, 0, 0);
    win::MSG m{};
    ASSERT_TRUE(win::PeekMessageA(&m, a, 0, 0, win::PM_REMOVE));
    win::DispatchMessageA(&m);
    win::DestroyWindow(a);
    win::DispatchMessageA(&m);  // the window is gone: nothing is called
    // Keeps TearDown from destroying the same handle a second time.
    a = nullptr;
    // One entry for two dispatches of the same message: the second found no window.
    EXPECT_EQ(delivered, std::vector<win::UINT>{win::WM_SETCURSOR});
}

TEST_F(MessageQueue, QueueHoldsLooksWithoutTakingOrDispatching) {
    auto isClose = [](const win::MSG& m) { return m.message == win::WM_CLOSE; };
    win::PostMessageA(b, win::WM_CLOSE, 0, 0);
    EXPECT_FALSE(win::QueueHolds(a, isClose));  // another window's
    win::PostMessageA(a, win::WM_CLOSE, 0, 0);
    EXPECT_TRUE(win::QueueHolds(a, isClose));
    auto isQuit = [](const win::MSG& m) { return m.message == win::WM_QUIT; };
    EXPECT_FALSE(win::QueueHolds(a, isQuit));
    win::PostQuitMessage(0);
    // The quit belongs to no window, but shows through a's filter all the same.
    EXPECT_TRUE(win::QueueHolds(a, isQuit));
    EXPECT_TRUE(delivered.empty());
    win::MSG m{};
    // Still there after the QueueHolds calls that matched it.
    ASSERT_TRUE(win::PeekMessageA(&m, a, 0, 0, win::PM_REMOVE));
    EXPECT_EQ(m.message, win::WM_CLOSE);
}

// A run that ends with an Esc or a quit still unread leaves nothing for the next run.
TEST(DisplayTeardown, DiscardsWhatTheRunLeftInTheQueue) {
    ASSERT_TRUE(guest::init());
    platform::options.headless = true;
    platform::installBackend(platform::headlessBackend);
    win::WNDCLASSA wc{};
    wc.lpfnWndProc = win::DefWindowProcA;
    wc.lpszClassName = "KORVANEL";
    win::RegisterClassA(&wc);
    display::createDisplayWindow();
    ASSERT_NE(display::mainWindow, nullptr);
    win::PostMessageA(display::mainWindow, win::WM_KEYDOWN, win::VK_ESCAPE, 0);
    win::PostQuitMessage(0);
    display::closeDisplay();
    display::createDisplayWindow();
    win::MSG m{};
    while (win::PeekMessageA(&m, display::mainWindow, 0, 0, win::PM_REMOVE))
        EXPECT_NE(m.message, win::WM_KEYDOWN) << "a key of the last run";
    // A quit comes after posted messages, so one left over would be the last that the loop put in
    // m.
    EXPECT_NE(m.message, win::WM_QUIT);
    display::closeDisplay();
}

}  // namespace
