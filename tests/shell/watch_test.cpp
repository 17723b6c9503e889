// --watch: the real program plays an archive again when it is rebuilt, and never a half-written one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/files.h"

// Spawns the player on a copy of an archive in a scratch folder, replaces that copy while the
// player is up, and checks what it does next. The child is seen only through debug.txt and stderr
// in that folder and through its wait status, so the tests keep in step by polling for text in
// those files. start() comes before any other step, and stop() or TearDown collects the child. The
// archives are told apart by what their runs log, such as the sample's music line.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using testing_support::readFile;

const std::string kBuild = KORVANEL_BINARY_DIR;
const std::string kSample = kBuild + "/demo/sample.krv";                    // music, pictures, parts
const std::string kSolidFrame = kBuild + "/tests/shell/solid_frame.krv";    // one part, no music
const std::string kEmptyScript = kBuild + "/tests/shell/empty_script.krv";  // ends at once

// Waits up to ten seconds (a loaded machine) for what is looked for.
bool eventually(const std::function<bool()>& holds) {
    for (int i = 0; i < 1000; ++i) {
        if (holds()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // One more look, for something that came true during the last sleep.
    return holds();
}

void writeFile(const fs::path& path, const std::string& bytes) {
    // Truncates and rewrites the existing file in place; the stream closes on return, so the bytes
    // are out before the caller goes on.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

struct Watch : testing::Test {
    fs::path dir;
    // Above zero only while there is a child to collect; stop() sets it back so that TearDown
    // doesn't signal it again.
    pid_t pid = -1;
    void SetUp() override {
        char pattern[] = "/tmp/korvanel-watch-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        if (pid > 0) {
            // Reached when a test gave up before stop(). SIGKILL can't be caught, so the wait
            // ends, and the child is gone before its folder is removed.
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path archive() const { return dir / "demo.krv"; }
    std::string log() const { return readFile(dir / "debug.txt"); }
    std::string errors() const { return readFile(dir / "stderr"); }

    void start(const std::string& first) {
        fs::copy_file(first, archive());
        std::vector<std::string> args = {kBuild + "/src/korvanel",
                                         "--run",
                                         "--headless",
                                         "--watch",
                                         "--debug-log",
                                         "--drive-c",
                                         dir.string(),
                                         archive().string()};
        std::vector<char*> argv;
        // These point into the strings of args, which must stay unchanged until the spawn; the
        // array has to end with a null pointer.
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, (dir / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
    }
    // With WNOHANG, waitpid gives 0 while the child has not ended, and its pid once it has.
    bool running() { return pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0; }
    // SIGTERM ends it as Esc would, and then by the same signal.
    int stop() {
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
        // The shell's convention: death by SIGTERM (15) gives 143, which an ordinary exit with
        // status 0 can't be mistaken for.
        return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
    }
};

TEST_F(Watch, ARewriteEndsTheRunAndAHalfWrittenFileIsWaitedFor) {
    start(kSample);
    ASSERT_TRUE(eventually([&] { return log().find("Loading music file") != std::string::npos; })) << log();
    // A writer that has written the start of the new archive and not yet the rest.
    const std::string next = readFile(kSolidFrame);
    ASSERT_GT(next.size(), 100u);
    writeFile(archive(), next.substr(0, next.size() / 2));
    ASSERT_TRUE(eventually([&] { return errors().find("to be whole") != std::string::npos; })) << errors();
    EXPECT_NE(log().find("The archive was rebuilt; the run ends."), std::string::npos) << log();
    // That no run starts can't be polled for, so a wrong one is given time to show itself in the
    // log.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_NE(log().find("Loading music file"), std::string::npos)
        << "a run started on the half-written file";
    EXPECT_TRUE(running());

    writeFile(archive(), next);
    // Both checks use one reading of the log. The music line must be gone too, so text left by the
    // sample's run can't satisfy the wait.
    ASSERT_TRUE(eventually([&] {
        const std::string l = log();
        return l.find("Loading exe: 1") != std::string::npos &&
               l.find("Loading music file") == std::string::npos;
    })) << log();
    EXPECT_EQ(stop(), 128 + SIGTERM);
}

TEST_F(Watch, ADemoThatEndsWaitsForTheNextRebuildEvenOneRenamedInPlace) {
    start(kEmptyScript);
    ASSERT_TRUE(eventually([&] { return log().find("Starting exe playback") != std::string::npos; }))
        << log();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(running()) << "the program ended with its demo";
    // As a build that writes a new file beside the old one and renames it over.
    fs::copy_file(kSolidFrame, dir / "demo.krv.new");
    // Within one folder the rename swaps the file in a single step: the path never shows a partial
    // archive, but it now names a different file from the one first opened.
    fs::rename(dir / "demo.krv.new", archive());
    ASSERT_TRUE(eventually([&] { return log().find("Loading exe: 1") != std::string::npos; })) << log();
    EXPECT_EQ(stop(), 128 + SIGTERM);
}

}  // namespace
