#pragma once
// Turns the debug log on into a fresh drive C: directory and reads back what was written.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/debug_log.h"
#include "base/settings.h"
#include "platform/drive_c.h"

namespace testing_support {

struct DebugLogCapture {
    std::filesystem::path dir;

    DebugLogCapture() {
        char pattern[] = "/tmp/korvanel-test-XXXXXX";
        dir = mkdtemp(pattern);
        platform::setDriveC(dir.string());
        base::settings.saveDebugFile = 1;
        base::debugLogOpen();
    }
    ~DebugLogCapture() {
        base::debugLogClose();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string text() const {
        base::debugLogFlush();
        std::ifstream in(dir / "debug.txt", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

}  // namespace testing_support
