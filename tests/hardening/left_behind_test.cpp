// What the real program starts and what it leaves: only the part helper beside it, nothing of
// a music load after a kill, and outputs that a flooding part can't grow past their bounds.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/command.h"
#include "support/files.h"
#include "support/media_file.h"
#include "support/png_file.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::runCommand;
using testing_support::shellWord;

const std::string kPlayer = std::string(KORVANEL_BINARY_DIR) + "/src/korvanel";
const std::string kHelper = std::string(KORVANEL_BINARY_DIR) + "/src/korvanel-part";

std::string fixture(const char* name) { return std::string(TEST_FIXTURE_DIR) + "/" + name; }

struct Scratch {
    fs::path dir;
    Scratch() {
        char pattern[] = "/tmp/korvanel-left-XXXXXX";
        dir = mkdtemp(pattern);
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

size_t entries(const fs::path& dir) {
    size_t n = 0;
    for (const auto& e : fs::directory_iterator(dir)) n += !e.path().empty();
    return n;
}

void plant(const fs::path& path, const fs::path& marker) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "#!/bin/sh\ntouch " << shellWord(marker) << "\n";
    fs::permissions(path, fs::perms::owner_all);
}

// A copy of the player, moved away from its build tree, finds a helper only where it is
// itself (beside it, or in ../libexec/korvanel), never one of the build tree it came from,
// the directory it runs in or $PATH; without one it says so and ends with 3.
TEST(PartHelper, OnlyTheOneWhereTheProgramIsRuns) {
    struct Case {
        const char* name;
        const char* helperAt;  // relative to the copy's prefix; null: none
        int status;
    } cases[] = {
        {"no helper", nullptr, 3},
        {"beside it", "bin/korvanel-part", 0},
        {"installed", "libexec/korvanel/korvanel-part", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scratch s;
        const fs::path prefix = s.dir / "prefix", marker = s.dir / "planted-ran";
        fs::create_directories(prefix / "bin");
        fs::copy_file(kPlayer, prefix / "bin/korvanel");
        if (c.helperAt) {
            fs::create_directories((prefix / c.helperAt).parent_path());
            fs::copy_file(kHelper, prefix / c.helperAt);
        }
        plant(s.dir / "work/korvanel-part", marker);
        plant(s.dir / "path/korvanel-part", marker);
        const auto run = runCommand(
            "cd " + shellWord(s.dir / "work") + " && PATH=" + shellWord(s.dir / "path") + ":$PATH " +
            shellWord(prefix / "bin/korvanel") + " --run --headless --max-frames 2 --drive-c " +
            shellWord(s.dir / "c") + " " + shellWord(std::string(KORVANEL_BINARY_DIR) + "/demo/sample.krv"));
        EXPECT_EQ(run.status, c.status) << run.out;
        EXPECT_FALSE(fs::exists(marker));
        if (c.status == 3) {
            EXPECT_NE(run.out.find("korvanel: the part helper korvanel-part is missing (" +
                                   (prefix / "bin/korvanel-part").string() + " and " +
                                   (prefix / "libexec/korvanel/korvanel-part").string() + " hold none)"),
                      std::string::npos)
                << run.out;
        }
    }
}

struct Player {
    pid_t pid = -1;
    Player(const std::vector<std::string>& args, const fs::path& tmp, const fs::path& errors) {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (std::string(*e).rfind("TMP=", 0) != 0) env.push_back(*e);
        env.push_back("TMP=" + tmp.string());
        std::vector<char*> argv, envp;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
    }
    // The wait status, or -1 when it did not end in time (then it is killed).
    int waitFor(std::chrono::seconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        int status = 0;
        while (std::chrono::steady_clock::now() < end) {
            if (waitpid(pid, &status, WNOHANG) == pid) return status;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -1;
    }
};

// Whether the player has a file of `dir` open, or one there by name: a music load under way.
bool loading(pid_t pid, const fs::path& dir) {
    if (entries(dir)) return true;
    std::error_code ec;
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        const std::string target = fs::read_symlink(fd.path(), ec).string();
        if (target.rfind(dir.string() + "/", 0) == 0) return true;
    }
    return false;
}

// 64 MiB loads one after another; the player is ended in the middle of one.
TEST(MusicLoad, AKilledOrTerminatedPlayerLeavesNoTemporaryModule) {
    const int signals[] = {SIGKILL, SIGTERM, SIGHUP, SIGINT};
    for (int signal : signals) {
        SCOPED_TRACE(strsignal(signal));
        Scratch s;
        const fs::path tmp = s.dir / "tmp", c = s.dir / "c";
        fs::create_directories(tmp);
        Player player({kPlayer, "--run", "--headless", "--debug-log", "--drive-c", c.string(),
                       fixture("music_loads.krv")},
                      tmp, s.dir / "stderr.txt");
        ASSERT_GT(player.pid, 0);
        bool seen = false;
        for (int i = 0; i < 2000 && !(seen = loading(player.pid, tmp)); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(seen) << "no music load was seen";
        kill(player.pid, signal);
        const int status = player.waitFor(std::chrono::seconds(20));
        ASSERT_TRUE(status != -1 && WIFSIGNALED(status))
            << "status " << status << readFile(s.dir / "stderr.txt");
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_EQ(entries(tmp), 0u) << "left in TMP after " << strsignal(signal);
        // Anything but SIGKILL ends the run as Esc does, and its clean-up runs.
        if (signal != SIGKILL) {
            const std::string log = readFile(c / "debug.txt");
            EXPECT_NE(log.find("Part aborted.\n"), std::string::npos)
                << log.substr(log.size() > 400 ? log.size() - 400 : 0);
        }
    }
}

// What a player killed by an older version left in TMP goes at the next start; what a live
// one is writing (a fresh file) stays.
TEST(MusicLoad, StaleTemporaryModulesAreSweptAtStart) {
    Scratch s;
    const fs::path tmp = s.dir / "tmp";
    fs::create_directories(tmp);
    std::ofstream(tmp / "KRV7") << std::string(4096, 'm');
    std::ofstream(tmp / "KRV8") << "fresh";
    const timespec times[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - 600, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (tmp / "KRV7").c_str(), times, 0), 0);
    const auto run = runCommand("TMP=" + shellWord(tmp) + " " + shellWord(kPlayer) +
                                " --run --headless --max-frames 1 --drive-c " + shellWord(s.dir / "c") + " " +
                                shellWord(std::string(KORVANEL_BINARY_DIR) + "/demo/sample.krv"));
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(
        run.out.find("korvanel: removed 1 temporary module file that a player killed while loading left"),
        std::string::npos)
        << run.out;
    EXPECT_FALSE(fs::exists(tmp / "KRV7"));
    EXPECT_TRUE(fs::exists(tmp / "KRV8"));
}

// The output under test on a tmpfs of its own, in a mount namespace of its own: `command`
// runs there with DISK standing for it; what it wrote is copied out to `out` and the bytes
// left on the disk at the end are given.
struct SmallDisk {
    bool available = false;
    int status = -1;
    std::string output;
    long long left = -1;
};

SmallDisk onSmallDisk(const fs::path& scratch, int mib, const std::string& command) {
    SmallDisk d;
    if (runCommand("unshare -rm true").status != 0) return d;
    d.available = true;
    const fs::path disk = scratch / "disk", out = scratch / "out";
    fs::create_directories(disk);
    fs::create_directories(out);
    std::string inner = "mount -t tmpfs -o size=" + std::to_string(mib) + "m tmpfs " + shellWord(disk) +
                        " || exit 99; DISK=" + shellWord(disk) + "; " + command +
                        "; status=$?; df -B1 --output=avail " + shellWord(disk) + " | tail -1 > " +
                        shellWord(scratch / "left") + "; cp -a " + shellWord(disk) + "/. " + shellWord(out) +
                        "; exit $status";
    const auto run = runCommand("unshare -rm sh -c " + shellWord(inner));
    d.status = run.status;
    d.output = run.out;
    std::ifstream(scratch / "left") >> d.left;
    return d;
}

TEST(OutputFlood, FrameDumpsStopCompleteBeforeTheirDiskIsFull) {
    Scratch s;
    const SmallDisk d = onSmallDisk(s.dir, 16,
                                    shellWord(kPlayer) + " --run --headless --max-frames 400 --dump-frames " +
                                        "\"$DISK/frames\" --drive-c " + shellWord(s.dir / "c") + " " +
                                        shellWord(fixture("noise_flood.krv")));
    if (!d.available) GTEST_SKIP() << "no mount namespace here for a small disk";
    ASSERT_EQ(d.status, 0) << d.output;
    EXPECT_NE(d.output.find("korvanel: frame dumps stopped before "), std::string::npos) << d.output;
    EXPECT_NE(d.output.find("MiB left on the disk"), std::string::npos) << d.output;
    int frames = 0;
    for (const auto& e : fs::directory_iterator(s.dir / "out/frames")) {
        const testing_support::Png png = testing_support::readPng(e.path());
        EXPECT_EQ(png.width, 320) << e.path() << " is not a whole picture";
        ++frames;
    }
    EXPECT_GT(frames, 10);
    EXPECT_LT(frames, 400) << "16 MiB hold fewer frames of noise than that";
    EXPECT_GT(d.left, 512 << 10) << "the margin was not kept";
    std::printf("frame dumps: %d frames, %lld bytes of 16 MiB left\n", frames, d.left);
}

TEST(OutputFlood, ARecordingStopsCompleteBeforeItsDiskIsFull) {
    Scratch s;
    const SmallDisk d = onSmallDisk(s.dir, 32,
                                    shellWord(kPlayer) + " --record \"$DISK/noise.mkv\" --size native " +
                                        "--max-seconds 600 --drive-c " + shellWord(s.dir / "c") + " " +
                                        shellWord(fixture("noise_flood.krv")));
    if (!d.available) GTEST_SKIP() << "no mount namespace here for a small disk";
    ASSERT_EQ(d.status, 0) << d.output;
    EXPECT_NE(d.output.find("korvanel: the recording stops here, complete: only "), std::string::npos)
        << d.output;
    const record_test::MediaFile m = record_test::readMedia((s.dir / "out/noise.mkv").string());
    ASSERT_TRUE(m.opened);
    EXPECT_FALSE(m.decodeErrors);
    EXPECT_GT(m.frameSums.size(), 10u);
    EXPECT_LT(m.duration, 600.0);
    EXPECT_GT(d.left, 1 << 20) << "the margin was not kept";
    std::printf("recording: %zu frames, %lld bytes of 32 MiB left\n", m.frameSums.size(), d.left);
}

}  // namespace
