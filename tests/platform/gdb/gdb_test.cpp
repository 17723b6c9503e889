// korvanel --gdb with Debian's gdb in batch mode: a part's functions, lines, variables and
// callers at source level, a step, a watchpoint, a crash stopped at its line, and the next
// part found by gdb on its own; and a forbidden system call refused as without gdb.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/command.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::runCommand;
using testing_support::shellWord;

const fs::path kSource = KORVANEL_SOURCE_DIR "/tests/platform/gdb/parts/debugged.c";

int markedLine(const std::string& name) {
    std::istringstream in(testing_support::readFile(kSource));
    std::string line;
    for (int number = 1; std::getline(in, line); ++number)
        if (line.find("at: " + name + " */") != std::string::npos) return number;
    ADD_FAILURE() << "no line marked " << name;
    return -1;
}

std::string at(const std::string& name) { return "debugged.c:" + std::to_string(markedLine(name)); }

struct Session {
    std::string gdb, player;
    int playerStatus = -1;
};

// The player on an archive under --gdb 0 (a free port, which it names), and gdb in batch mode
// with these commands once it listens; with interruptAfter, gdb gets a Ctrl-C (SIGINT) that
// many seconds after it started (one: timeout in the foreground passes it on to gdb alone,
// where a second would make gdb offer to disconnect); playerOptions go to the player.
Session debug(const std::string& archive, const std::vector<std::string>& commands, double interruptAfter = 0,
              const std::string& playerOptions = "") {
    testing_support::TempDir dir("korvanel-gdb");
    std::string gdb =
        "timeout --foreground 120 gdb -batch -nx -ex 'set pagination off' -ex \"target remote :$port\"";
    for (const std::string& c : commands) gdb += " -ex " + shellWord(c);
    const std::string player = shellWord(dir.path / "player.txt");
    const std::string script =
        "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 120 " KORVANEL_BINARY_DIR
        "/src/korvanel --run "
        "--headless --gdb 0 " +
        playerOptions + " --drive-c " + shellWord(dir.path) + " " +
        shellWord(std::string(TEST_FIXTURE_DIR) + "/" + archive + ".krv") + " 2>" + player + " & pid=$!\n" +
        "for i in $(seq 200); do port=$(sed -n 's/.*waiting for gdb on 127.0.0.1:\\([0-9]*\\).*/\\1/p' " +
        player + "); [ -n \"$port\" ] && break; sleep 0.05; done\n" + gdb + " > " +
        shellWord(dir.path / "gdb.txt") + " 2>&1 & gdb=$!\n" +
        (interruptAfter > 0 ? "sleep " + std::to_string(interruptAfter) + "; kill -INT $gdb\n"
                            : std::string()) +
        "wait $gdb; wait $pid; echo $? > " + shellWord(dir.path / "status.txt") + "\n";
    std::ofstream(dir.path / "run.sh") << script;
    runCommand("sh " + shellWord(dir.path / "run.sh"));
    Session s;
    s.gdb = testing_support::readFile(dir.path / "gdb.txt");
    s.player = testing_support::readFile(dir.path / "player.txt");
    s.playerStatus = std::atoi(testing_support::readFile(dir.path / "status.txt").c_str());
    return s;
}

// Where what comes later in the output is found after what came earlier.
size_t expectAfter(const std::string& text, const std::string& what, size_t from, const Session& s) {
    const size_t found = text.find(what, from);
    EXPECT_NE(found, std::string::npos) << "no \"" << what << "\" after offset " << from << "\n--- gdb:\n"
                                        << s.gdb << "\n--- player:\n"
                                        << s.player;
    return found == std::string::npos ? from : found + what.size();
}

void expectInOrder(const Session& s, const std::vector<std::string>& lines) {
    size_t from = 0;
    for (const std::string& line : lines) from = expectAfter(s.gdb, line, from, s);
}

TEST(Gdb, DebugsPartAfterPartAtSourceLevel) {
    const Session s = debug("gdb_two_parts", {
                                                 "break draw_frame",
                                                 "break " + at("count"),
                                                 "continue",  // Breakpoint 1, draw_frame (x=0)
                                                 "bt",
                                                 "print x",
                                                 "step",  // into step_value
                                                 "next",  // the line after
                                                 "print doubled",
                                                 "continue",  // Breakpoint 2, the count line
                                                 "delete",
                                                 "watch counter",
                                                 "continue",  // the watchpoint: counter 0 -> 1
                                                 "delete",
                                                 "continue",  // the crash of the first part
                                                 "bt 1",
                                                 "break draw_frame",
                                                 "continue",  // the first part ends, the second starts
                                                 "print x",
                                                 "delete",
                                                 "continue",  // to the end of the run
                                             });
    expectInOrder(s, {"Breakpoint 1, draw_frame (x=0) at ", at("call"), "#1 ", "part_main", "$1 = 0",
                      "step_value (x=0) at ", at("doubled"), "$2 = 0", "Breakpoint 2, draw_frame (x=0) at ",
                      at("count"), "atchpoint 3: counter", "Old value = 0", "New value = 1",
                      "received signal SIGSEGV", at("crash"),
                      // in the second part, found by gdb on its own
                      "draw_frame (x=0) at ", "$3 = 0", "exited normally"});
    // The first part's crash, passed on by gdb, is reported as without it.
    EXPECT_EQ(s.playerStatus, 4) << s.player;
    EXPECT_NE(s.player.find("write to address 00000000"), std::string::npos) << s.player;
}

TEST(Gdb, AForbiddenSystemCallIsStillRefused) {
    const Session s = debug("gdb_system_call", {"continue", "continue"});
    expectAfter(s.gdb, "received signal SIGSYS", 0, s);
    EXPECT_EQ(s.playerStatus, 4) << s.player;
    EXPECT_NE(s.player.find("the fault: forbidden system call 20"), std::string::npos) << s.player;
    EXPECT_NE(s.player.find(at("system_call") + ")"), std::string::npos) << s.player;
}

TEST(Gdb, CtrlCInterruptsAPartWhereItSpins) {
    const Session s = debug("gdb_spin", {"continue", "bt 1", "print &counter", "kill"}, 1.5);
    size_t from = expectAfter(s.gdb, "received signal SIGINT", 0, s);
    from = expectAfter(s.gdb, "part_main", from, s);
    from = expectAfter(s.gdb, at("spin"), from, s);
    expectAfter(s.gdb, "<counter>", from, s);
    // gdb's kill ends the part, and the run as Esc would: no crash, no hang.
    EXPECT_EQ(s.playerStatus, 0) << s.player;
}

// A quit limit posts Esc as the key does: the player ends the run while gdb holds the part,
// and gdb, which does nothing for longer, finds the connection closed.
TEST(Gdb, EscStillEndsTheRunWhileGdbHoldsAPart) {
    const auto start = std::chrono::steady_clock::now();
    const Session s = debug("gdb_spin", {"shell sleep 6", "continue"}, 0, "--max-seconds 1");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(s.playerStatus, 0) << s.player;
    EXPECT_LT(seconds, 30);
    EXPECT_NE(s.gdb.find("onnection closed"), std::string::npos) << s.gdb;
}

}  // namespace
