/*
 * Runs the runtime's clock on a fake time source and checks how milliseconds become ticks. A test
 * sets fakeNow, calls updateClock and reads the tick counter, to which each update adds the ticks
 * gained since the last one. The fake time, clockState and the counter are globals, so SetUp has
 * to put them all back before each test. The last tests turn to the music position, which is zero
 * while nothing plays.
 */
#include "runtime/clock.h"

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/guest/guest_memory.h"
#include "support/test_window.h"

namespace {

uint32_t fakeNow = 0;
// Milliseconds to nanoseconds, widened first because the product doesn't fit in 32 bits.
int64_t fakeTime() { return int64_t(fakeNow) * 1000000; }
const platform::Clock fakeClock{fakeTime};

struct ClockTest : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(guest::init());
        platform::setClock(&fakeClock);
        fakeNow = 0;
        runtime::clockState.base = 0;
        runtime::clockState.rate = 70;
        runtime::clockState.lastTicks = 0;
        runtime::clockState.paused = false;
        runtime::setTickCounter(0);
    }
    void TearDown() override { platform::setClock(nullptr); }
};

// A tick lasts a whole number of milliseconds: 1000 / 70 is cut to 14, so 1000 ms give 71 ticks,
// not 70. At 140 it is 7 ms, hence 142.
TEST_F(ClockTest, TicksFollowTheRate) {
    struct Case {
        int32_t rate;
        uint32_t ms;
        int32_t ticks;
    } cases[] = {
        {70, 0, 0},     {70, 13, 0}, {70, 14, 1}, {70, 27, 1},      {70, 28, 2},
        {70, 1000, 71}, {140, 6, 0}, {140, 7, 1}, {140, 1000, 142},
    };
    for (const Case& c : cases) {
        // Clears the previous case's ticks, so each case counts from zero.
        SetUp();
        runtime::clockState.rate = c.rate;
        fakeNow = c.ms;
        runtime::updateClock();
        EXPECT_EQ(runtime::tickCounter(), c.ticks) << c.rate << " ticks/s at " << c.ms << " ms";
    }
}

// 15 and 27 ms both lie in tick 1, so 500 stays; 28 ms is tick 2 and adds one.
TEST_F(ClockTest, UpdatesWithinOnePeriodLeaveTheCounter) {
    fakeNow = 15;
    runtime::updateClock();
    runtime::setTickCounter(500);  // a part's own value stays and is advanced from
    fakeNow = 27;
    runtime::updateClock();
    EXPECT_EQ(runtime::tickCounter(), 500);
    fakeNow = 28;
    runtime::updateClock();
    EXPECT_EQ(runtime::tickCounter(), 501);
}

TEST_F(ClockTest, ANegativeCounterBecomesZeroAtTheNextUpdate) {
    runtime::setTickCounter(-5);
    runtime::updateClock();
    EXPECT_EQ(runtime::tickCounter(), 0);
}

// 1400 ms are 100 ticks at 70 and 200 at 140, so the change of rate alone adds 100, and changing
// back takes 100 off.
TEST_F(ClockTest, RateChangeJumpsByTheDifferenceAndFallsBackToZero) {
    fakeNow = 1400;
    runtime::updateClock();
    EXPECT_EQ(runtime::tickCounter(), 100);
    runtime::clockState.rate = 140;
    runtime::updateClock();
    EXPECT_EQ(runtime::tickCounter(), 200);
    runtime::setTickCounter(30);
    runtime::clockState.rate = 70;
    runtime::updateClock();  // 30 - 100 is negative
    EXPECT_EQ(runtime::tickCounter(), 0);
}

// Resuming moves the base on by the 5000 ms paused, so 15000 still reads as 10000.
TEST_F(ClockTest, PausedTimeIsCutOut) {
    fakeNow = 10000;
    runtime::updateClock();
    int32_t before = runtime::tickCounter();
    runtime::pauseClock();
    fakeNow = 15000;
    runtime::resumeClock();
    EXPECT_EQ(runtime::elapsedMs(), 10000);
    runtime::updateClock();
    EXPECT_EQ(runtime::tickCounter(), before);
    EXPECT_FALSE(runtime::clockState.paused);
}

TEST_F(ClockTest, ResumeWithoutPauseLeavesTheBase) {
    fakeNow = 5000;
    runtime::resumeClock();
    EXPECT_EQ(runtime::clockState.base, 0u);
}

// The huge negative difference is clamped to zero, but the new tick number is remembered, so 14 ms
// later the difference is one again.
TEST_F(ClockTest, ElapsedTimePastTwoToTheThirtyOneFallsToZeroOnceThenCountsOn) {
    fakeNow = 0x7FFFFFF0u;
    runtime::updateClock();
    EXPECT_GT(runtime::tickCounter(), 0);
    fakeNow = 0x80000010u;  // elapsedMs turns negative
    runtime::updateClock();
    EXPECT_EQ(runtime::tickCounter(), 0);
    fakeNow += 14;
    runtime::updateClock();
    EXPECT_EQ(runtime::tickCounter(), 1);
}

TEST_F(ClockTest, NoMusicMeansPositionZero) {
    uint8_t junk[2] = {7, 9};
    guest::store(guest::kMusicPosition, junk);
    runtime::updateClock();
    EXPECT_EQ(runtime::musicOrder(), 0);
    EXPECT_EQ(runtime::musicRow(), 0);
}

// The waiting Escape is the probe: pumping would take it from the queue. Order counts before row,
// so {-1, 127} is already reached at position zero.
TEST_F(ClockTest, WaitForAReachedPositionReturnsWithoutPumping) {
    testing_support::TestWindow window;
    testing_support::TestWindow::pressEscape();
    struct Case {
        int32_t order, row;
    } cases[] = {{0, 0}, {-128, 0}, {0, -1}, {-1, 127}};
    for (const Case& c : cases) {
        runtime::waitForMusic(c.order, c.row);
        EXPECT_TRUE(win::QueueHolds(display::state.mainWindow,
                                    [](const win::MSG& m) { return m.message == win::WM_KEYDOWN; }))
            << c.order << "," << c.row;
    }
}

}  // namespace
