#pragma once
// Headless dialogs with nothing scripted yet, every process-wide value of the shell at its
// start-up state, and a fresh drive C:.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/drive_c.h"
#include "platform/options.h"
#include "platform/backends/backends.h"
#include "platform/headless/dialogs.h"
#include "platform/win/dialogs.h"
#include "base/settings.h"

namespace shell_test {

struct ShellFixture : testing::Test {
    std::filesystem::path driveC;

    void SetUp() override {
        platform::options.headless = true;
        platform::installBackend(platform::headlessBackend);
        win::headless::reset();
        base::settings = base::Settings{};
        base::ddrawAvailable = true;
        base::archivePath[0] = '\0';
        char pattern[] = "/tmp/korvanel-shell-XXXXXX";
        driveC = mkdtemp(pattern);
        platform::setDriveC(driveC.string());
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(driveC, ec);
    }

    static void setArchivePath(const std::string& path) {
        std::strncpy(base::archivePath, path.c_str(), sizeof base::archivePath - 1);
        base::archivePath[sizeof base::archivePath - 1] = '\0';
    }
};

}  // namespace shell_test
