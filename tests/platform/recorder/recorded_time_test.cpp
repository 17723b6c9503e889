// The recorder's row in process: how recorded time moves under the run's feet.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/backends/backends.h"
#include "platform/clock.h"
#include "platform/win/messages.h"
#include "platform/win/screen.h"
#include "platform/win/video_backend.h"
#include "recording.h"
#include "sound/sound_kit.h"

namespace {

class RecordedTime : public testing::Test {
protected:
    void SetUp() override {
        platform::RecordSettings s;
        s.path = record_test::scratchPath("time.mkv");
        s.fps = 60;
        s.width = 64;
        s.height = 48;
        backends::setUpRecording(s);
        backends::installBackend(backends::chosenBackend());
        win::startVideo();
    }
    void TearDown() override { backends::finishRecording(false); }

    void present() {
        const std::vector<uint16_t> dib(320 * 200, 0x7fff);
        win::screen().showDib(nullptr, dib.data(), 320, 200);
    }
};

TEST_F(RecordedTime, EachLookAtTheMultimediaClockIsOneMillisecond) {
    EXPECT_EQ(&backends::chosenBackend(), &backends::recorderBackend);
    const uint32_t first = platform::timeGetTime();
    for (uint32_t n = 1; n <= 100; ++n) EXPECT_EQ(platform::timeGetTime(), first + n);
    // The nanosecond count only reads: the sound kit asking where the music is costs nothing.
    const int64_t ns = platform::nowNs();
    EXPECT_EQ(platform::nowNs(), ns);
    EXPECT_EQ(ns / 1000000, int64_t(first + 100));
}

// A timed wait for a message (the music wait sleeps in them) passes in recorded time and
// at once, so a recording is not slowed down by it.
TEST_F(RecordedTime, ATimedMessageWaitPassesInRecordedTime) {
    const int64_t before = platform::nowNs();
    const int64_t realBefore = platform::monotonicNs();
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(win::MsgWaitForMultipleObjects(0, nullptr, win::FALSE, 2, win::QS_ALLINPUT),
                  win::WAIT_TIMEOUT);
    EXPECT_EQ(platform::nowNs() - before, 200 * 1000000);
    EXPECT_LT(platform::monotonicNs() - realBefore, 100 * 1000000);
}

TEST_F(RecordedTime, APresentEndsTheFrameUnderWay) {
    struct Case {
        int looks;           // clock reads before the present
        int64_t frameAfter;  // the frame whose start the present moves time to
    } cases[] = {{0, 1}, {1, 2}, {16, 3}, {17, 5}, {40, 8}};
    for (const Case& c : cases) {
        for (int i = 0; i < c.looks; ++i) platform::timeGetTime();
        present();
        EXPECT_NEAR(double(platform::nowNs()), c.frameAfter * 1e9 / 60, 1.0) << c.looks;
    }
}

// The sync module: 60 ms rows, 16 to an order. The sound kit renders as the clock moves and
// reports the row whose sound is at the clock's time, to the sample: each row turns on the
// look at the clock that lands on its first sample.
TEST_F(RecordedTime, TheMusicPositionTurnsOnTheRowsFirstSample) {
    sound::soundStartup();
    ASSERT_NE(sound::soundInit(), 0);
    sound::soundStartBackground(70);
    sound::ModuleHandle module = sound::soundLoadModule(TEST_FIXTURE_DIR "/sync.xm");
    ASSERT_NE(module, nullptr);
    const sound::PlayHandle play = sound::soundPlayModule(module, 1);
    ASSERT_NE(play, 0);
    // Recorded time began at 0 and has not been looked at yet: the music starts with it.
    for (int ms = 1; ms < 1900; ++ms) {
        ASSERT_EQ(platform::timeGetTime(), uint32_t(ms));
        sound::PlayStatus status{};
        sound::soundGetStatus(play, &status);
        const int rows = ms / SYNC_ROW_MS;
        EXPECT_EQ(status.position, uint32_t(rows / SYNC_ROWS_PER_ORDER)) << ms;
        EXPECT_EQ(status.row, uint32_t(rows % SYNC_ROWS_PER_ORDER)) << ms;
        if (HasFailure()) break;
    }
    sound::soundClose();
}

}  // namespace
