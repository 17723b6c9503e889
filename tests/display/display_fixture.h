#pragma once
// The display on the headless stand-ins, with mainWindow's class registered, the debug
// log captured, and frames filled with a pattern whose every pixel says where it is from.
#include <gtest/gtest.h>

#include <string>

#include "base/settings.h"
#include "display/display.h"
#include "display/host_info_block.h"
#include "display/present.h"
#include "platform/backends/backends.h"
#include "platform/guest/guest_memory.h"
#include "platform/options.h"
#include "platform/win/windows.h"
#include "support/ddraw_script.h"
#include "support/debug_log_capture.h"

namespace display_test {

inline uint16_t pattern(int x, int y) { return uint16_t(x + y * 641 + 1); }

struct DisplayFixture : testing::Test {
    testing_support::DebugLogCapture log;

    void SetUp() override {
        ASSERT_TRUE(guest::init());
        platform::options.headless = true;
        backends::installBackend(backends::headlessBackend);
        ddraw::testing::reset();
        base::appActive = true;
        display::state.frameWidth = display::state.frameHeight = 0;
        win::WNDCLASSA wc{};
        wc.lpfnWndProc = win::DefWindowProcA;
        wc.lpszClassName = "KORVANEL";
        win::RegisterClassA(&wc);
    }
    void TearDown() override { display::closeDisplay(); }

    void start(bool fullscreen, const char* modes = "") {
        base::settings.fullscreen = fullscreen;
        platform::options.headlessModes = modes;
        display::createDisplayWindow();
    }

    // setDisplayMode and the probe, as every caller does, then the pattern in the frame.
    void frame(int32_t w, int32_t h) {
        display::setDisplayMode(w, h, 16);
        display::probePixelFormat();
        uint16_t* p = framePixels();
        ASSERT_NE(p, nullptr);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) p[y * w + x] = pattern(x, y);
    }

    static uint16_t* framePixels() {
        return reinterpret_cast<uint16_t*>(
            guest::ptr(display::currentFrameBuffer(),
                       uint32_t(display::state.frameWidth * display::state.frameHeight * 2)));
    }

    // Lines written since the last call.
    std::string newLog() {
        std::string all = log.text();
        std::string fresh = all.substr(seen_);
        seen_ = all.size();
        return fresh;
    }

private:
    size_t seen_ = 0;
};

}  // namespace display_test
