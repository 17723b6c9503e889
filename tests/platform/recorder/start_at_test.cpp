// --record --start-at: recorded time is deterministic, so a recording that starts at a music
// position is the tail of a full recording, frame for frame and sample for sample.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "recording.h"
#include "support/media_file.h"

namespace {

using record_test::MediaFile;
using record_test::readMedia;
using record_test::runKorvanel;

constexpr int kFps = 30;

MediaFile record(const std::string& name, const std::vector<std::string>& extra) {
    const std::string path = record_test::scratchPath(name);
    std::vector<std::string> args = {"--record", path, "--size", "native", "--fps", std::to_string(kFps)};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(record_test::syncArchive());
    const auto run = runKorvanel(args);
    EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
    return readMedia(path);
}

TEST(RecordedStartAt, IsTheTailOfAFullRecordingFromWhereTheMusicGetsThere) {
    const MediaFile full = record("full.mkv", {});
    ASSERT_TRUE(full.opened);
    struct Case {
        const char* position;
        int rows;  // from the top of the module
    } cases[] = {{"0:8", 8}, {"1", SYNC_ROWS_PER_ORDER}, {"1:4", SYNC_ROWS_PER_ORDER + 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        const MediaFile tail = record(std::string("from") + c.position + ".mkv", {"--start-at", c.position});
        ASSERT_TRUE(tail.opened);
        ASSERT_FALSE(tail.decodeErrors);
        ASSERT_GT(tail.frameSums.size(), 0u);
        ASSERT_LT(tail.frameSums.size(), full.frameSums.size());
        const size_t skipped = full.frameSums.size() - tail.frameSums.size();
        // The first frame is the one under way when the row's sound begins.
        EXPECT_NEAR(double(skipped) / kFps, c.rows * SYNC_ROW_MS / 1000.0, 1.5 / kFps);
        EXPECT_TRUE(
            std::equal(tail.frameSums.begin(), tail.frameSums.end(), full.frameSums.begin() + long(skipped)));
        // Its sound starts with that frame's.
        const size_t soundSkipped = (skipped * 48000 + kFps - 1) / kFps;
        ASSERT_EQ(full.sound.size(), soundSkipped + tail.sound.size());
        EXPECT_TRUE(
            std::equal(tail.sound.begin(), tail.sound.end(), full.sound.begin() + long(soundSkipped)));
        // The video's own clock starts at the start position.
        EXPECT_NEAR(tail.frameTimes.front(), 0.0, 1e-6);
    }
}

TEST(RecordedStartAt, MaxSecondsCountFromTheStartPosition) {
    const MediaFile tail = record("limited.mkv", {"--start-at", "0:4", "--max-seconds", "0.5"});
    ASSERT_TRUE(tail.opened);
    EXPECT_EQ(int(tail.frameSums.size()), kFps / 2);
}

TEST(RecordedStartAt, APositionTheMusicNeverReachesLeavesNoFile) {
    const std::string path = record_test::scratchPath("never.mkv");
    const auto run = runKorvanel({"--record", path, "--start-at", "200", record_test::syncArchive()});
    EXPECT_EQ(run.exitStatus, 5) << run.stderrText;
    EXPECT_NE(run.stderrText.find("never reached order 200 row 0"), std::string::npos) << run.stderrText;
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
