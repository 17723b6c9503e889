// A first launch from the menu: nothing remembered and no archive named, the dialog opens on
// the sample demo installed under the program's own prefix (share/korvanel/ beside bin/).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "base/settings.h"
#include "platform/program_files.h"
#include "shell/remembered.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct FirstLaunch : testing::Test {
    testing_support::TempDir config{"korvanel-first-launch"};
    fs::path installed;  // where this program's prefix keeps the sample
    int lock = -1;       // that prefix is shared by this program's tests, which run side by side
    void SetUp() override {
        setenv("XDG_CONFIG_HOME", config.path.c_str(), 1);
        base::archivePath[0] = '\0';
        std::string why;
        const fs::path prefix = (platform::programDir(why) / "..").lexically_normal();
        lock = open((prefix / "first-launch.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(lock, 0);
        ASSERT_EQ(flock(lock, LOCK_EX), 0);
        installed = prefix / "share" / "korvanel" / "sample.krv";
        ASSERT_FALSE(fs::exists(installed)) << installed << " is left from another run";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove(installed, ec);
        fs::remove(installed.parent_path(), ec);
        fs::remove(installed.parent_path().parent_path(), ec);
        if (lock >= 0) close(lock);
    }
    void install() {
        fs::create_directories(installed.parent_path());
        fs::create_symlink(KORVANEL_BINARY_DIR "/demo/sample.krv", installed);
    }
    void remember(const std::string& archive) {
        fs::create_directories(config.path / "korvanel");
        std::ofstream(config.path / "korvanel" / "settings") << "archive = " << archive << "\n";
    }
};

TEST_F(FirstLaunch, NothingRememberedOffersTheInstalledSample) {
    install();
    shell::restoreRemembered(false);
    EXPECT_EQ(std::string(base::archivePath), installed.string());
}

TEST_F(FirstLaunch, ARememberedOrANamedArchiveComesFirst) {
    install();
    remember("/demos/last.krv");
    shell::restoreRemembered(false);
    EXPECT_EQ(std::string(base::archivePath), "/demos/last.krv");
    base::setArchivePath("/demos/named.krv");
    shell::restoreRemembered(true);
    EXPECT_EQ(std::string(base::archivePath), "/demos/named.krv");
}

TEST_F(FirstLaunch, WithoutAnInstalledSampleNothingIsOffered) {
    shell::restoreRemembered(false);
    EXPECT_EQ(std::string(base::archivePath), "");
    EXPECT_EQ(platform::installedDataFile("sample.krv"), "");
}

}  // namespace
