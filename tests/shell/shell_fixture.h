#pragma once
// Headless dialogs with nothing scripted yet, every process-wide value of the shell at its
// start-up state, and a fresh drive C:.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/settings.h"
#include "platform/backends/backends.h"
#include "platform/drive_c.h"
#include "platform/headless/dialogs.h"
#include "platform/options.h"
#include "platform/win/dialogs.h"

namespace shell_test {

struct ShellFixture : testing::Test {
    std::filesystem::path driveC;

    void SetUp() override {
        platform::options.headless = true;
        backends::installBackend(backends::headlessBackend);
        headless::reset();
        base::settings = base::Settings{};
        base::ddrawAvailable = true;
        base::archivePath[0] = '\0';
        char pattern[] = "/tmp/korvanel-shell-XXXXXX";
        driveC = mkdtemp(pattern);
        platform::setDriveC(driveC.string());
        // Remembered settings of the tests' own, never the user's.
        setenv("XDG_CONFIG_HOME", (driveC / "config").c_str(), 1);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(driveC, ec);
    }

    // A small file on drive C:, for the file dialog and drops to find.
    std::string touch(const std::string& name) const {
        std::string path = (driveC / name).string();
        std::ofstream(path) << "x";
        return path;
    }

    static void setArchivePath(const std::string& path) {
        std::strncpy(base::archivePath, path.c_str(), sizeof base::archivePath - 1);
        base::archivePath[sizeof base::archivePath - 1] = '\0';
    }
};

}  // namespace shell_test
