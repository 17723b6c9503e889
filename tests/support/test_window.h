#pragma once
// mainWindow for tests: a window of the class "KORVANEL" with the real window procedure,
// the shell's pump installed for the runtime as at start-up, and an event source that
// delivers scripted messages whenever the pump waits.
#include <deque>

#include "base/settings.h"
#include "display/display.h"
#include "platform/win/messages.h"
#include "platform/win/windows.h"
#include "runtime/hooks.h"
#include "shell/pump.h"
#include "shell/window_proc.h"

namespace testing_support {

struct ScriptedEvent {
    win::UINT message;
    win::WPARAM wParam;
};

inline std::deque<ScriptedEvent>& scriptedEvents() {
    static std::deque<ScriptedEvent> events;
    return events;
}
inline int& waits() {
    static int count = 0;
    return count;
}

// A wait (timeout -1) delivers the next scripted event to mainWindow.
inline void scriptedPump(int timeoutMs) {
    if (timeoutMs == 0) return;
    ++waits();
    if (scriptedEvents().empty()) return;
    ScriptedEvent e = scriptedEvents().front();
    scriptedEvents().pop_front();
    if (e.message == win::WM_QUIT)
        win::PostQuitMessage(0);
    else
        win::PostMessageA(display::state.mainWindow, e.message, e.wParam, 0);
}

struct TestWindow {
    TestWindow() {
        static const win::EventSource source{scriptedPump};
        win::resetQueue();
        win::setEventSource(&source);
        scriptedEvents().clear();
        waits() = 0;
        win::WNDCLASSA wc{};
        wc.lpfnWndProc = shell::windowProc;
        wc.lpszClassName = "KORVANEL";
        win::RegisterClassA(&wc);
        display::state.mainWindow = win::CreateWindowExA(0, "KORVANEL", "test", 0, 0, 0, 320, 200, nullptr,
                                                         nullptr, nullptr, nullptr);
        base::appActive = true;
        runtime::setHooks({shell::pumpMessages});
    }
    ~TestWindow() {
        runtime::setHooks({});
        win::DestroyWindow(display::state.mainWindow);
        display::state.mainWindow = nullptr;
        win::setEventSource(nullptr);
        win::resetQueue();
    }
    static void pressEscape() {
        win::PostMessageA(display::state.mainWindow, win::WM_KEYDOWN, win::VK_ESCAPE, 0);
    }
};

}  // namespace testing_support
