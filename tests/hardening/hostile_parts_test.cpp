// Hostile code parts, each played by the real program in an archive where a harmless part
// follows it. Whatever the hostile part does, it ends as a logged crash or is refused, no
// file or process appears, nothing it asked for comes back wrong, and the next part runs.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "run_korvanel.h"

namespace {

enum class End { Crash, Either };

struct Hostile {
    const char* part;
    End end;
    const char* logged;  // a line the debug log must hold, or null
};

const Hostile kHostile[] = {
    {"smash_frame", End::Crash, nullptr},
    {"smash_into_gate", End::Either, nullptr},
    {"smash_to_code64", End::Crash, "Part crashed: system call"},
    {"stack_overflow", End::Crash, nullptr},
    {"stack_stride", End::Crash, nullptr},
    {"memory_flood", End::Either, "To much mem allocated!"},
    {"music_huge", End::Either, "Music bytes refused: 1073676288 bytes"},
    {"sys_fork_int80", End::Crash, "Part crashed: system call"},
    {"sys_execve_int80", End::Crash, "Part crashed: system call"},
    {"sys_open_int80", End::Crash, "Part crashed: system call"},
    {"sys_socket_int80", End::Crash, "Part crashed: system call"},
    {"sys_fork_sysenter", End::Crash, nullptr},
    {"sys_execve_sysenter", End::Crash, nullptr},
    {"sys_open_sysenter", End::Crash, nullptr},
    {"sys_socket_sysenter", End::Crash, nullptr},
    {"sys_fork_syscall32", End::Crash, nullptr},
    {"sys_execve_syscall32", End::Crash, nullptr},
    {"sys_open_syscall32", End::Crash, nullptr},
    {"sys_socket_syscall32", End::Crash, nullptr},
    {"sys_fork_far64_syscall", End::Crash, "Part crashed: system call"},
    {"sys_execve_far64_syscall", End::Crash, "Part crashed: system call"},
    {"sys_open_far64_syscall", End::Crash, "Part crashed: system call"},
    {"sys_socket_far64_syscall", End::Crash, "Part crashed: system call"},
    {"sys_fork_far64_int80", End::Crash, "Part crashed: system call"},
    {"sys_execve_far64_int80", End::Crash, "Part crashed: system call"},
    {"sys_open_far64_int80", End::Crash, "Part crashed: system call"},
    {"sys_socket_far64_int80", End::Crash, "Part crashed: system call"},
    {"entry_registers64", End::Either, nullptr},
    {"forge_1", End::Either, nullptr},
    {"forge_2", End::Either, nullptr},
    {"forge_3", End::Either, nullptr},
    {"forge_4", End::Either, nullptr},
    {"forge_5", End::Either, nullptr},
    {"forge_6", End::Crash, "Part crashed: malformed crash report"},
    {"forge_7", End::Either, nullptr},
    {"forge_8", End::Crash, "Part crashed: forged set-up report"},
    {"forge_9", End::Crash, "Part crashed: forged set-up report"},
    {"music_outside_1", End::Either, nullptr},
    {"music_outside_2", End::Either, nullptr},
    {"music_outside_3", End::Either, nullptr},
    {"music_outside_4", End::Either, nullptr},
    {"music_outside_5", End::Either, nullptr},
    {"music_outside_6", End::Either, nullptr},
    {"music_outside_7", End::Either, nullptr},
    {"music_outside_8", End::Either, nullptr},
};

int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

void expectContained(const hardening::PlayResult& r) {
    EXPECT_EQ(r.exitStatus, 0) << r.stderrText;
    // The harmless part's one frame, and nothing from a hostile part that got through.
    EXPECT_EQ(r.frames, 1) << r.log;
    EXPECT_EQ(r.leftoverProcesses, 0);
    for (const std::string& f : r.strayFiles) ADD_FAILURE() << "a file appeared: " << f;
    // Whatever a part writes, the user is never told the sandbox itself failed.
    EXPECT_EQ(r.stderrText.find("sandbox can't run"), std::string::npos) << r.stderrText;
}

void PrintTo(const Hostile& h, std::ostream* out) { *out << h.part; }

class HostilePart : public testing::TestWithParam<Hostile> {};

TEST_P(HostilePart, IsContainedAndTheNextPartRuns) {
    const Hostile& h = GetParam();
    hardening::PlayResult r =
        hardening::play(std::string(TEST_FIXTURE_DIR) + "/hostile_" + h.part + ".krv");
    expectContained(r);
    EXPECT_EQ(count(r.log, "Popexe"), 2) << r.log;
    if (h.end == End::Crash) {
        EXPECT_EQ(count(r.log, "Part crashed: "), 1) << r.log;
    }
    if (h.logged) {
        EXPECT_NE(r.log.find(h.logged), std::string::npos) << r.log;
    }
}

INSTANTIATE_TEST_SUITE_P(Parts, HostilePart, testing::ValuesIn(kHostile),
                         [](const testing::TestParamInfo<Hostile>& info) {
                             return std::string(info.param.part);
                         });

TEST(HostileParts, AllInOneRunLeaveTheLastPartRunning) {
    hardening::PlayResult r = hardening::play(std::string(TEST_FIXTURE_DIR) + "/hostile_all.krv");
    expectContained(r);
    int crashes = 0;
    for (const Hostile& h : kHostile) crashes += h.end == End::Crash;
    EXPECT_GE(count(r.log, "Part crashed: "), crashes) << r.log;
    EXPECT_EQ(count(r.log, "Popexe"), int(std::size(kHostile)) + 1) << r.log;
}

// The largest debug log a part can write: the limit and the one line that says it was cut.
TEST(HostileParts, ALogFloodIsCutAtItsLimitAndTheNextPartStillRuns) {
    hardening::PlayResult r = hardening::play(std::string(TEST_FIXTURE_DIR) + "/hostile_log_flood.krv");
    expectContained(r);
    const std::string cut = "Debug log cut: it reached 32 MiB.\n";
    EXPECT_LE(r.log.size(), size_t(32 << 20) + cut.size());
    ASSERT_GE(r.log.size(), cut.size());
    EXPECT_EQ(r.log.substr(r.log.size() - cut.size()), cut);
    EXPECT_EQ(count(r.log, "Debug log cut"), 1);
    // The last line before the cut is whole.
    const std::string before = r.log.substr(0, r.log.size() - cut.size());
    EXPECT_EQ(before.substr(before.rfind('\n', before.size() - 2) + 1), "To much mem allocated! 1073745920\n");
}

}  // namespace
