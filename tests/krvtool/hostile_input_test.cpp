// What krvtool and the player do with hostile input: text from an archive or a manifest
// reaches the terminal escaped, a FIFO is refused instead of waited on, and `krvtool new`
// writes through no link and over no file that appears while it works.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "krvtool_files.h"

extern char** environ;

namespace {

using namespace krvtool_test;

// No byte that a terminal would take as a command: C0 controls but the line ends, DEL, and
// the C1 controls, raw or in UTF-8.
bool terminalSafe(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = uint8_t(text[i]);
        if ((c < 0x20 && c != '\n') || c == 0x7f || (c >= 0x80 && c <= 0x9f)) return false;
        if (c == 0xc2 && i + 1 < text.size() && uint8_t(text[i + 1]) <= 0x9f) return false;
    }
    return true;
}

TEST(HostileText, TitlesAndManifestWordsReachTheTerminalEscaped) {
    TempDir dir;
    // ESC ] 0 ; owned BEL (retitles the terminal), CSI 2 J in C1 form (clears it), "é" kept.
    writeText(dir.path / "title.manifest",
              "title-bytes 27 93 48 59 111 119 110 101 100 7 155 50 74 195 169\n");
    const fs::path krv = dir.path / "title.krv";
    ASSERT_EQ(krvtool("pack -q " + shellWord(dir.path / "title.manifest") + " -o " + shellWord(krv)).status,
              0);
    const Result list = krvtool("list " + shellWord(krv));
    EXPECT_EQ(list.status, 0) << list.out;
    EXPECT_NE(list.out.find("title: \"\\x1b]0;owned\\x07\\x9b2J\xc3\xa9\"\n"), std::string::npos) << list.out;
    EXPECT_TRUE(terminalSafe(list.out)) << list.out;

    writeText(dir.path / "words.manifest", "title Words\n\x1b[2Jwipe 1\n");
    const Result pack = krvtool("pack " + shellWord(dir.path / "words.manifest") + " -o " +
                                shellWord(dir.path / "words.krv"));
    EXPECT_EQ(pack.status, 1);
    EXPECT_NE(pack.out.find("unknown word '\\x1b[2Jwipe'"), std::string::npos) << pack.out;
    EXPECT_TRUE(terminalSafe(pack.out)) << pack.out;
}

// Each would wait in open() for a writer for ever; `timeout` ends a wait with 124.
TEST(HostileInput, AFifoIsRefusedWithTheReasonAndNeverWaitedOn) {
    TempDir dir;
    const fs::path fifo = dir.path / "demo.krv";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string player = KORVANEL_BINARY_DIR "/src/korvanel";
    struct Case {
        std::string command;
        int status;
        const char* says;
    } cases[] = {
        {shellWord(kKrvtool) + " check " + shellWord(fifo), 1, "the player can't open it"},
        {shellWord(kKrvtool) + " list " + shellWord(fifo), 1,
         "It is a named pipe (FIFO), not an archive file."},
        {shellWord(kKrvtool) + " pack " + shellWord(fifo) + " -o " + shellWord(dir.path / "out.krv"), 1,
         "can't read"},
        {shellWord(player) + " --run --headless --drive-c " + shellWord(dir.path) + " " + shellWord(fifo), 1,
         "It is a named pipe (FIFO), not an archive file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const Result r = runCommand("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout -s KILL 20 " +
                                    c.command);
        EXPECT_EQ(r.status, c.status) << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    }
}

const char* const kStarterNames[] = {"CMakeLists.txt", "demo.manifest", "hello.c", "tune.mod", "title.png"};

TEST(KrvtoolNew, WritesThroughNoLinkLeftInTheFolder) {
    struct Case {
        const char* name;
        bool dangling;  // else to the victim
    } cases[] = {{"hello.c", true}, {"tune.mod", false}, {"title.png", true}, {"CMakeLists.txt", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path starter = dir.path / "starter", victim = dir.path / "victim",
                       outside = dir.path / "outside";
        fs::create_directories(starter);
        writeText(victim, "the victim's own");
        fs::create_symlink(c.dangling ? outside : victim, starter / c.name);
        const Result r = krvtool("new " + shellWord(starter));
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_NE(r.out.find("'" + (starter / c.name).string() + "' exists already; nothing was written"),
                  std::string::npos)
            << r.out;
        EXPECT_FALSE(fs::exists(outside));
        EXPECT_EQ(readFile(victim), "the victim's own");
        for (const char* name : kStarterNames)
            EXPECT_EQ(fs::exists(fs::symlink_status(starter / name)), std::string(name) == c.name) << name;
    }
}

// A file that appears while krvtool new works (here the moment its first file does) is
// never overwritten: either krvtool took the name first, or it writes nothing.
TEST(KrvtoolNew, OverwritesNoFileThatAppearsWhileItWorks) {
    int claimed = 0;
    for (int round = 0; round < 20; ++round) {
        TempDir dir;
        const fs::path starter = dir.path / "starter";
        fs::create_directories(starter);
        const int watch = inotify_init1(IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(inotify_add_watch(watch, starter.c_str(), IN_CREATE), 0);
        const std::string path = starter.string();
        char* argv[] = {const_cast<char*>(kKrvtool.c_str()), const_cast<char*>("new"),
                        const_cast<char*>(path.c_str()), nullptr};
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        ASSERT_EQ(posix_spawn(&pid, argv[0], &quiet, nullptr, argv, environ), 0);
        posix_spawn_file_actions_destroy(&quiet);
        char events[4096];
        bool mine = false;
        if (read(watch, events, sizeof events) > 0) {
            const int fd = open((starter / "tune.mod").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            if (fd >= 0) {
                mine = write(fd, "mine", 4) == 4;
                close(fd);
            }
        }
        close(watch);
        int status = 0;
        waitpid(pid, &status, 0);
        if (!mine) {
            EXPECT_EQ(WEXITSTATUS(status), 0);
            continue;
        }
        ++claimed;
        EXPECT_EQ(readFile(starter / "tune.mod"), "mine") << "round " << round;
        EXPECT_EQ(WEXITSTATUS(status), 1) << "round " << round;
        for (const char* name : kStarterNames) {
            if (std::string(name) != "tune.mod") {
                EXPECT_FALSE(fs::exists(starter / name)) << name;
            }
        }
    }
    std::printf("the file that appeared came first in %d of 20 rounds\n", claimed);
}

}  // namespace
