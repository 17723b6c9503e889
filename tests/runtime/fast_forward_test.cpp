// The beginning of a --start-at run in recorded time, and the way back to real time.
#include "platform/fast_forward/fast_forward.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/audio_output.h"
#include "platform/backends/backends.h"
#include "platform/clock.h"
#include "platform/guest/guest_memory.h"
#include "platform/win/messages.h"
#include "runtime/clock.h"

namespace {

// TearDown ends the fast forward even when a test stops early; after a test that has already
// called end it runs a second time, so end must bear being repeated.
struct FastForward : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(guest::init());
        backends::installBackend(backends::headlessBackend);
        runtime::clockState.rate = 70;
    }
    void TearDown() override { fast_forward::end(); }
};

// Reads the steady clock directly, not platform::nowNs, so it tells how long the skipped waits
// really took.
double wallMs(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

TEST_F(FastForward, TimePassesAtOnceThenGoesOnInRealTimeWithoutGoingBack) {
    const int64_t before = platform::nowNs();
    fast_forward::begin();
    EXPECT_TRUE(fast_forward::active());
    EXPECT_TRUE(fast_forward::presentsHeldBack());
    EXPECT_GE(platform::nowNs(), before);
    const uint32_t first = platform::timeGetTime();
    // Each reading moves recorded time on by 1 ms, so the readings after first give first + 1 up
    // to first + 20.
    for (uint32_t n = 1; n <= 20; ++n) EXPECT_EQ(platform::timeGetTime(), first + n);

    // Ten seconds of waiting and of presents go by at once.
    const auto wall = std::chrono::steady_clock::now();
    const uint32_t waitFrom = platform::timeGetTime();
    for (int i = 0; i < 10; ++i)
        win::MsgWaitForMultipleObjects(0, nullptr, win::FALSE, 1000, win::QS_ALLINPUT);
    // Ten waits of 1000 ms must add at least 10000 ms; the readings add a little more, hence no
    // exact figure.
    EXPECT_GE(platform::timeGetTime() - waitFrom, 10000u);
    const uint32_t presentFrom = platform::timeGetTime();
    for (int i = 0; i < 60; ++i) fast_forward::present();
    // 60 presents of 1000 / 60 ms make 1000 ms; the 20 ms allow for readings and rounding.
    EXPECT_NEAR(double(platform::timeGetTime() - presentFrom), 1000.0, 20.0) << "a present is a 60th";
    EXPECT_LT(wallMs(wall), 500.0);

    runtime::updateClock();
    const int32_t ticks = runtime::tickCounter();
    // Taken just before end, so that the real clock is compared with the latest recorded values.
    const uint32_t lastMs = platform::timeGetTime();
    const int64_t lastNs = platform::nowNs();
    fast_forward::end();
    EXPECT_FALSE(fast_forward::active());
    EXPECT_FALSE(fast_forward::presentsHeldBack());
    EXPECT_TRUE(platform::clockIsReal());
    EXPECT_GE(platform::nowNs(), lastNs);
    EXPECT_LT(platform::nowNs() - lastNs, 100000000) << "the clock jumped ahead";
    // The unsigned difference is read as signed: a step back of 1 ms shows as -1, and a wrap of
    // the counter does no harm.
    EXPECT_GE(int32_t(platform::timeGetTime() - lastMs), 0);
    runtime::updateClock();
    EXPECT_GE(runtime::tickCounter(), ticks) << "the tick counter went back";

    // Real time from there: a wait takes its time and the clock moves with it.
    const int64_t at = platform::nowNs();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_GE(platform::nowNs() - at, 30000000);
    EXPECT_LT(platform::nowNs() - at, 2000000000);
    runtime::updateClock();
    // 30 ms at 70 ticks a second is 2.1 ticks, so at least two whole ticks have passed.
    EXPECT_GE(runtime::tickCounter(), ticks + 2);
}

TEST_F(FastForward, SoundGoesOfflineAndComesBackToTheBackendsOutputs) {
    const std::string output = platform::audioOutput().name;
    const std::string silent = platform::silentAudioOutput().name;
    fast_forward::begin();
    EXPECT_NE(platform::audioOutput().name, output);
    EXPECT_NE(platform::silentAudioOutput().name, silent) << "option 13's output would wait in real time";
    fast_forward::end();
    EXPECT_EQ(platform::audioOutput().name, output);
    EXPECT_EQ(platform::silentAudioOutput().name, silent);
}

}  // namespace
