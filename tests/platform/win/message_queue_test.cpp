#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "display/display.h"
#include "platform/backends/backends.h"
#include "platform/guest/guest_memory.h"
#include "platform/options.h"
#include "platform/win/messages.h"
#include "platform/win/windows.h"

namespace {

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
        win::DestroyWindow(a);
        win::DestroyWindow(b);
        win::resetQueue();
    }
};

TEST_F(MessageQueue, PostedInOrderWithTheQuitAfterThemAndThroughAnyWindowFilter) {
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
    a = nullptr;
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
    EXPECT_TRUE(win::QueueHolds(a, isQuit));
    EXPECT_TRUE(delivered.empty());
    win::MSG m{};
    ASSERT_TRUE(win::PeekMessageA(&m, a, 0, 0, win::PM_REMOVE));
    EXPECT_EQ(m.message, win::WM_CLOSE);
}

// A run that ends with an Esc or a quit still unread leaves nothing for the next run.
TEST(DisplayTeardown, DiscardsWhatTheRunLeftInTheQueue) {
    ASSERT_TRUE(guest::init());
    platform::options.headless = true;
    backends::installBackend(backends::headlessBackend);
    win::WNDCLASSA wc{};
    wc.lpfnWndProc = win::DefWindowProcA;
    wc.lpszClassName = "KORVANEL";
    win::RegisterClassA(&wc);
    display::createDisplayWindow();
    ASSERT_NE(display::state.mainWindow, nullptr);
    win::PostMessageA(display::state.mainWindow, win::WM_KEYDOWN, win::VK_ESCAPE, 0);
    win::PostQuitMessage(0);
    display::closeDisplay();
    display::createDisplayWindow();
    win::MSG m{};
    while (win::PeekMessageA(&m, display::state.mainWindow, 0, 0, win::PM_REMOVE))
        EXPECT_NE(m.message, win::WM_KEYDOWN) << "a key of the last run";
    EXPECT_NE(m.message, win::WM_QUIT);
    display::closeDisplay();
}

}  // namespace

namespace {

// What the queue asked the event source to wait for, and a message it posts on its nth wait.
std::vector<int> askedToWait;
int postOnWait = -1;
win::HWND postTo = nullptr;

void recordingSource(int timeoutMs) {
    if (timeoutMs == 0) return;
    askedToWait.push_back(timeoutMs);
    if (int(askedToWait.size()) == postOnWait) win::PostMessageA(postTo, win::WM_KEYDOWN, 27, 0);
}

}  // namespace

// The waits hand the source a timeout to sleep on, never 0, so they don't spin: a timed wait
// is one wait of the source's, an endless one waits on until a message arrives.
TEST_F(MessageQueue, WaitsSleepInTheSourceUntilAMessageOrTheTimeout) {
    static const win::EventSource source{recordingSource};
    win::setEventSource(&source);
    struct Case {
        win::DWORD ms;
        int postOn;  // -1: nothing arrives
        win::DWORD result;
    } cases[] = {
        {5, -1, win::WAIT_TIMEOUT}, {1000, 1, win::WAIT_OBJECT_0}, {win::INFINITE, 3, win::WAIT_OBJECT_0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        askedToWait.clear();
        postOnWait = c.postOn;
        postTo = a;
        win::resetQueue();
        EXPECT_EQ(win::MsgWaitForMultipleObjects(0, nullptr, win::FALSE, c.ms, win::QS_ALLINPUT), c.result);
        ASSERT_FALSE(askedToWait.empty());
        for (int t : askedToWait) {
            if (c.ms == win::INFINITE) {
                EXPECT_EQ(t, -1);
            } else {
                EXPECT_EQ(t, int(c.ms));  // one wait of the source's, for the whole time
            }
        }
        EXPECT_EQ(askedToWait.size(), c.ms == win::INFINITE ? size_t(c.postOn) : 1u);
    }
    win::setEventSource(nullptr);
}

// With no events at all, a timed wait still takes its time: the default source sleeps.
TEST_F(MessageQueue, TheDefaultSourceSleepsThroughATimedWait) {
    win::setEventSource(nullptr);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(win::MsgWaitForMultipleObjects(0, nullptr, win::FALSE, 20, win::QS_ALLINPUT),
              win::WAIT_TIMEOUT);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
}
