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

// One row a part, written in CMakeLists.txt where the part is made.
const Hostile kHostile[] = {
#include "hostile_parts.inc"
};

int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// crashed: whether a part of the run crashed, which makes --run exit 4; unknown: either.
enum class Crashes { None, Some, Unknown };

void expectContained(const hardening::PlayResult& r, Crashes crashes) {
    if (crashes == Crashes::Unknown)
        EXPECT_TRUE(r.exitStatus == 0 || r.exitStatus == 4) << r.exitStatus << "\n" << r.stderrText;
    else
        EXPECT_EQ(r.exitStatus, crashes == Crashes::Some ? 4 : 0) << r.stderrText;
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
    hardening::PlayResult r = hardening::play(std::string(TEST_FIXTURE_DIR) + "/hostile_" + h.part + ".krv");
    expectContained(r, h.end == End::Crash ? Crashes::Some : Crashes::Unknown);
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
    expectContained(r, Crashes::Some);
    int crashes = 0;
    for (const Hostile& h : kHostile) crashes += h.end == End::Crash;
    EXPECT_GE(count(r.log, "Part crashed: "), crashes) << r.log;
    EXPECT_EQ(count(r.log, "Popexe"), int(std::size(kHostile)) + 1) << r.log;
}

// The largest debug log a part can write: the limit and the one line that says it was cut.
TEST(HostileParts, ALogFloodIsCutAtItsLimitAndTheNextPartStillRuns) {
    hardening::PlayResult r = hardening::play(std::string(TEST_FIXTURE_DIR) + "/hostile_log_flood.krv");
    expectContained(r, Crashes::None);
    const std::string cut = "Debug log cut: it reached 32 MiB.\n";
    EXPECT_LE(r.log.size(), size_t(32 << 20) + cut.size());
    ASSERT_GE(r.log.size(), cut.size());
    EXPECT_EQ(r.log.substr(r.log.size() - cut.size()), cut);
    EXPECT_EQ(count(r.log, "Debug log cut"), 1);
    // The last line before the cut is whole.
    const std::string before = r.log.substr(0, r.log.size() - cut.size());
    EXPECT_EQ(before.substr(before.rfind('\n', before.size() - 2) + 1),
              "To much mem allocated! 1073745920\n");
}

}  // namespace
