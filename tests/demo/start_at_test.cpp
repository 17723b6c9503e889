// --start-at on the sample demo, played headless in real time.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/files.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::readFile;

const std::string kBuild = KORVANEL_BINARY_DIR;

int64_t monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

struct StartAtRun : testing::Test {
    testing_support::TempDir temp{"korvanel-start-at"};
    const fs::path& dir = temp.path;
    testing_support::ProgramResult play(const std::string& position, const std::string& limit) {
        return testing_support::runProgram({kBuild + "/src/korvanel", "--run", "--headless", "--debug-log",
                                            "--drive-c", dir.string(), "--present-log",
                                            (dir / "presents").string(), "--max-frames", limit, "--start-at",
                                            position, kBuild + "/demo/sample.krv"});
    }
};

// The rays run from order 4 until order 6, when the finale's part is loaded: 46 seconds of
// music at 64 rows an order, 120 ms a row. How long it takes is bench/'s to measure; here
// only that the beginning did not play in real time.
constexpr int64_t kRealTimeToOrder6Ns = 6 * 64 * 120 * int64_t(1000000);

TEST_F(StartAtRun, TheLastSceneIsShownFirstAndLongBeforeRealTimeGetsThere) {
    const int64_t launched = monotonicNs();
    const auto run = play("6", "20");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string log = readFile((dir / "debug.txt").string());
    const size_t reached = log.find("Start position reached");
    ASSERT_NE(reached, std::string::npos) << log;
    EXPECT_LT(log.find("Loading exe: 3"), reached);
    EXPECT_GT(log.find("Loading exe: 4"), reached);

    const std::string presents = readFile((dir / "presents").string());
    int64_t firstShown = 0;
    ASSERT_EQ(std::sscanf(presents.c_str(), "%ld", &firstShown), 1) << "nothing shown";
    EXPECT_LT(firstShown - launched, kRealTimeToOrder6Ns / 4) << "the beginning went by in real time";
    // Only what comes after the position is shown: --max-frames counts from there.
    size_t lines = 0;
    for (char c : presents) lines += c == '\n';
    EXPECT_EQ(lines, 20u);
}

TEST_F(StartAtRun, APositionTheMusicNeverReachesEndsTheRunWithAMessage) {
    const auto run = play("100:3", "10");
    EXPECT_EQ(run.status, 5) << run.output;
    EXPECT_NE(run.output.find("the music never reached order 100 row 3"), std::string::npos) << run.output;
    EXPECT_EQ(readFile((dir / "presents").string()), "") << "a frame of the beginning was shown";
}

}  // namespace
