#pragma once
// The desktop backend on an X server of the test's or benchmark's own, with the window
// class of the run's window registered, as start-up leaves the program.
#include <cstdlib>
#include <string>

#include "platform/backends/backends.h"
#include "platform/guest/guest_memory.h"
#include "platform/options.h"
#include "platform/win/windows.h"
#include "support/xvfb.h"

namespace testing_support {

// The class the run's window is made of, as start-up registers it (again: a no-op).
inline void registerRunWindowClass() {
    win::WNDCLASSA wc{};
    wc.lpfnWndProc = win::DefWindowProcA;
    wc.lpszClassName = "KORVANEL";
    win::RegisterClassA(&wc);
}

inline bool startDesktopOn(const std::string& display) {
    setenv("DISPLAY", display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    if (!guest::init()) return false;
    platform::options.headless = false;
    backends::installBackend(backends::desktopBackend);
    registerRunWindowClass();
    return true;
}

// For a benchmark: one Xvfb for the whole program, started on the first call and stopped when
// the program ends; null when it could not be started. No sound device goes with it.
inline XvfbServer* programXServer(int width = 1280, int height = 1024) {
    static XvfbServer server;
    static const bool started = [&] {
        std::string error;
        if (!server.start(width, height, &error)) return false;
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        return true;
    }();
    return started ? &server : nullptr;
}

}  // namespace testing_support
