#pragma once
// The desktop backend on an X server of the test's or benchmark's own, with the window
// class of the run's window registered, as start-up leaves the program.
#include <cstdlib>
#include <string>

#include "platform/backends/backends.h"
#include "platform/options.h"
#include "platform/sandbox/guest_memory.h"
#include "platform/win/windows.h"

namespace testing_support {

inline bool startDesktopOn(const std::string& display) {
    setenv("DISPLAY", display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    if (!guest::init()) return false;
    platform::options.headless = false;
    platform::installBackend(platform::desktopBackend);
    win::WNDCLASSA wc{};
    wc.lpfnWndProc = win::DefWindowProcA;
    wc.lpszClassName = "KORVANEL";
    win::RegisterClassA(&wc);
    return true;
}

}  // namespace testing_support
