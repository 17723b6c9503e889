#pragma once
// The one clock of the program: nanoseconds for the sound kit and the sandbox's waits, and
// the multimedia clock's 32-bit wrapping milliseconds seen through the same source. The
// backend (a recorder drives its own) or a test replaces the source as a whole.
#include <cstdint>

namespace platform {

struct Clock {
    int64_t (*nowNs)();  // monotonic nanoseconds
    // The multimedia clock; null: nowNs in milliseconds. A recording's moves on a step each
    // time it is read, while nowNs only reads.
    uint32_t (*milliseconds)();
};

int64_t nowNs();
uint32_t timeGetTime();  // nowNs in milliseconds, wrapping

void setClock(const Clock* clock);  // nullptr: CLOCK_MONOTONIC
bool clockIsReal();                 // no clock set: time passes while the program waits
bool clockIs(const Clock* clock);   // that one is in place
// The real clock reads CLOCK_MONOTONIC plus this from now on: after a run's start went by
// faster than real time, its clock goes on from there instead of going back.
void setRealClockAhead(int64_t ns);

// CLOCK_MONOTONIC itself, never replaced: for waits the kernel times (futex timeouts), which
// a clock that stands still would turn into waits without end.
int64_t monotonicNs();

}  // namespace platform
