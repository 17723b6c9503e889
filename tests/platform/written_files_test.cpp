// The files the player writes in a directory it chose or the user named as a folder: never
// through a link someone left there, a new one only where nothing of its name is, and no
// shared directory when the user has none of their own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <vector>

#include "base/debug_log.h"
#include "base/settings.h"
#include "display/present_log.h"
#include "platform/drive_c.h"
#include "platform/frame_dump.h"
#include "platform/new_file.h"
#include "platform/options.h"
#include "platform/screenshot.h"
#include "support/files.h"
#include "support/png_file.h"

namespace {

namespace fs = std::filesystem;
using testing_support::readFile;

// A fresh directory for each test, with a victim file in it. Tests point symbolic links at that
// file and have the program write to the link's name, so changed contents show that a write went
// through.
struct WrittenFiles : testing::Test {
    fs::path dir, victim;
    void SetUp() override {
        char pattern[] = "/tmp/korvanel-written-XXXXXX";
        dir = mkdtemp(pattern);
        victim = dir / "victim";
        std::ofstream(victim) << "the victim's own";
    }
    void TearDown() override {
        // The debug log is global and would outlive the test, so it is closed before its directory
        // goes.
        base::debugLogClose();
        std::error_code ec;
        // With an error code to fill, a failed removal doesn't throw out of the teardown.
        fs::remove_all(dir, ec);
    }
    bool victimUntouched() const { return readFile(victim) == "the victim's own"; }
};

// The cases share one directory and run in order: plain is refused while it holds the old text,
// then replaced. Refuse sets taken when anything holds the name, even a dangling link, which tells
// a used name from other failures. Replace leaves taken false when it fails, and so does a/b, a
// path rather than a plain name.
TEST_F(WrittenFiles, ANewFileIsCreatedInOneCallNeverThroughALinkAndReplacedOnlyWhenRegular) {
    using platform::IfThere;
    // A plain open of a FIFO for writing blocks until a reader comes, so this case would hang the
    // test if the call waited instead of failing.
    mkfifo((dir / "fifo").c_str(), 0600);
    fs::create_directory(dir / "folder");
    fs::create_symlink(victim, dir / "link");
    // The target doesn't exist. An open that creates files and follows links would make it, which
    // the check for nowhere at the end would catch.
    fs::create_symlink(dir / "nowhere", dir / "dangling");
    std::ofstream(dir / "plain") << "old";
    struct Case {
        const char* name;
        IfThere ifThere;
        bool opens, taken;
    } cases[] = {
        {"fresh", IfThere::Refuse, true, false},      {"plain", IfThere::Refuse, false, true},
        {"plain", IfThere::Replace, true, false},     {"link", IfThere::Refuse, false, true},
        {"link", IfThere::Replace, false, false},     {"dangling", IfThere::Refuse, false, true},
        {"dangling", IfThere::Replace, false, false}, {"fifo", IfThere::Replace, false, false},
        {"folder", IfThere::Replace, false, false},   {"a/b", IfThere::Refuse, false, false},
    };
    int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(dirFd, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.ifThere == IfThere::Refuse ? " refuse" : " replace"));
        platform::Created made = platform::createFileAt(dirFd, c.name, c.ifThere);
        EXPECT_EQ(made.fd >= 0, c.opens) << made.error;
        EXPECT_EQ(made.taken, c.taken);
        // A message and an open descriptor exclude each other: callers get one or the other.
        EXPECT_EQ(made.error.empty(), c.opens);
        if (made.fd >= 0) {
            EXPECT_EQ(write(made.fd, "new", 3), 3);
            close(made.fd);
            EXPECT_EQ(readFile(dir / c.name), "new");
        }
    }
    close(dirFd);
    EXPECT_TRUE(victimUntouched());
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
}

// The link has the log's own name inside the directory that stands for drive C, so opening the log
// has to fail, say why on stderr and leave the target alone.
TEST_F(WrittenFiles, TheDebugLogIsNeverWrittenThroughALinkInDriveC) {
    fs::create_directory(dir / "c");
    fs::create_symlink(victim, dir / "c/debug.txt");
    platform::setDriveC((dir / "c").string());
    base::settings.saveDebugFile = 1;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(base::debugLogOpen());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("can't write the debug log " + (dir / "c/debug.txt").string()), std::string::npos)
        << said;
    // Logging after the failed open must do no harm: the line may not reach the victim, and by now
    // the setting is off.
    base::debugLog("Doing window and DirectDraw setup...\n");
    EXPECT_EQ(base::settings.saveDebugFile, 0);
    EXPECT_TRUE(victimUntouched());
}

// An empty drive C setting leaves the choice to the environment, so all three variables are
// cleared first. With none of them, or with a HOME that isn't absolute, the directory is empty,
// and the log and the screenshot are refused with a message instead of landing somewhere like
// /tmp.
TEST_F(WrittenFiles, WithoutAHomeThereIsNoDriveCAndNothingGoesToASharedDirectory) {
    platform::setDriveC("");
    for (const char* name : {"KORVANEL_DRIVE_C", "XDG_STATE_HOME", "HOME"}) unsetenv(name);
    EXPECT_EQ(platform::driveCDir(), "");
    setenv("HOME", "relative/home", 1);  // the rules count it as none
    EXPECT_EQ(platform::driveCDir(), "");
    base::settings.saveDebugFile = 1;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(base::debugLogOpen());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("no directory stands for drive C:"), std::string::npos) << said;
    EXPECT_NE(said.find("no debug log is saved"), std::string::npos) << said;

    // A frame is kept first, so that a lack of anything to save can't explain the empty path
    // below. The pitch of 640 is in bytes: 320 pixels of two bytes.
    std::vector<uint16_t> black(320 * 200);
    platform::keepShownFrame(reinterpret_cast<const uint8_t*>(black.data()), 320, 200, 640,
                             platform::PixelLayout::Rgb565);
    testing::internal::CaptureStderr();
    EXPECT_EQ(platform::saveScreenshot(), "");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("no screenshot was saved"), std::string::npos);
}

// Names carry a stamp of one-second resolution, with -2 added when the first is in use. Both are
// links here, so the screenshot has to pass over them and settle on a further name in the same
// folder.
TEST_F(WrittenFiles, AScreenshotTakesTheNextFreeNameAndNeverOneALinkHolds) {
    setenv("XDG_PICTURES_DIR", (dir / "pictures").c_str(), 1);
    fs::create_directories(dir / "pictures/Korvanel");
    // Every name of this second and the next, as links: dangling (the file would appear
    // outside) and to the victim (which would be overwritten).
    for (std::time_t t = std::time(nullptr); t <= std::time(nullptr) + 1; ++t) {
        // The stamp is built from local time, as the program's must be for the links to stand in
        // its way. The loop asks for the time again on each pass, so a second that turns over
        // meanwhile is covered too.
        std::tm local{};
        localtime_r(&t, &local);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
        const std::string base = dir / "pictures/Korvanel" / (std::string("korvanel-") + stamp);
        fs::create_symlink(dir / (std::string("outside-") + stamp + ".png"), base + ".png");
        fs::create_symlink(victim, base + "-2.png");
    }
    std::vector<uint16_t> white(320 * 200, 0xffff);
    platform::keepShownFrame(reinterpret_cast<const uint8_t*>(white.data()), 320, 200, 640,
                             platform::PixelLayout::Rgb565);
    testing::internal::CaptureStderr();
    const std::string path = platform::saveScreenshot();
    testing::internal::GetCapturedStderr();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(fs::path(path).parent_path(), dir / "pictures/Korvanel");
    EXPECT_FALSE(fs::is_symlink(path));
    // The frame was 320 wide: a screenshot is enlarged, here to twice the width, while a frame
    // dump keeps the picture's own size.
    EXPECT_EQ(testing_support::readPng(path).width, 640);
    EXPECT_TRUE(victimUntouched());
    // rfind with position 0 gives 0 only for a name that starts with the prefix, so this fails if
    // a dangling link's target was created.
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_NE(e.path().filename().string().rfind("outside-", 0), 0u) << e.path();
}

// The link sits on the second of three names, so one run shows a dump that works, one that is
// refused, and one that is no longer tried.
TEST_F(WrittenFiles, FrameDumpsGoIntoTheirFolderAndNeverThroughALink) {
    platform::options.dumpFramesDir = (dir / "frames").string();
    fs::create_directories(dir / "frames");
    fs::create_symlink(victim, dir / "frames/000001.png");
    std::vector<uint16_t> frame(320 * 200, 0x07e0);
    testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i)
        platform::dumpFrame(reinterpret_cast<const uint8_t*>(frame.data()), 320, 200, 640,
                            platform::PixelLayout::Rgb565);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(testing_support::readPng(dir / "frames/000000.png").width, 320);
    EXPECT_NE(said.find("000001.png: a symbolic link is in its place"), std::string::npos) << said;
    EXPECT_TRUE(victimUntouched());
    EXPECT_FALSE(fs::exists(dir / "frames/000002.png"));  // dumping stopped at the first failure
}

// Two presents, because the log is tried at the first: the second must neither write through the
// link nor repeat the message.
TEST_F(WrittenFiles, ThePresentLogIsNeverWrittenThroughALink) {
    fs::create_symlink(victim, dir / "linked.log");
    platform::options.presentLogPath = (dir / "linked.log").string();
    testing::internal::CaptureStderr();
    display::logPresent(0);
    display::logPresent(0);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("can't write the present log " + (dir / "linked.log").string() +
                        ": a symbolic link is in its place"),
              std::string::npos)
        << said;
    // The first and the last match are at the same place only when the text occurs once. The check
    // above has made sure that it occurs at all.
    EXPECT_EQ(said.find("can't write"), said.rfind("can't write")) << "said once";
    EXPECT_TRUE(victimUntouched());
}

// A part presenting as fast as it can, a few hundred thousand lines a second.
TEST_F(WrittenFiles, APresentFloodEndsThePresentLogAtItsLimitWithAMessage) {
    const fs::path log = dir / "present.log";
    platform::options.presentLogPath = log.string();
    testing::internal::CaptureStderr();
    // Lines are at least "N 0\n"-sized: this many calls pass the limit whatever the clock says.
    const long calls = display::kPresentLogLimit / 12;
    // For 32 MiB, 33554432 / 12 gives 2796202 calls. Those that come after the cut must add
    // nothing, or the size check below fails.
    for (long i = 0; i < calls; ++i) display::logPresent(0);
    const std::string said = testing::internal::GetCapturedStderr();
    const auto size = long(fs::file_size(log));
    EXPECT_LE(size, display::kPresentLogLimit);
    // A line that no longer fits is left out whole, so the file may end a little short of the
    // limit, by 31 bytes at most.
    EXPECT_GT(size, display::kPresentLogLimit - 32) << "cut before the limit";
    EXPECT_NE(said.find("the present log " + log.string() + " was cut: it reached 32 MiB"), std::string::npos)
        << said;
    const std::string text = readFile(log);
    EXPECT_EQ(text.back(), '\n') << "the last line is whole";
}

}  // namespace
