// The time limit of a whole program (the thumbnailer's).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/watchdog.h"

namespace {

// The block runs in a child process that would pause for ever, so only the watchdog can give it
// exit status 1.
TEST(Watchdog, EndsTheProgramWithItsMessageWhenTimeRunsOut) {
    EXPECT_EXIT(
        {
            platform::startWatchdog(1, "out of time\n");
            for (;;) pause();
        },
        testing::ExitedWithCode(1), "out of time");
}

// The sleep outlasts the one-second limit, so a watchdog still running would end the child with 1,
// not 0.
TEST(Watchdog, StoppedInTimeItNeverFires) {
    EXPECT_EXIT(
        {
            platform::startWatchdog(1, "out of time\n");
            platform::stopWatchdog();
            sleep(2);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
