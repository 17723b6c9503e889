#pragma once
// The one clock of the program: the multimedia clock (a 32-bit wrapping millisecond count)
// and a nanosecond count for the sound kit, both from CLOCK_MONOTONIC unless a backend
// replaces the clock as a whole.
#include <cstdint>

namespace platform {

uint32_t timeGetTime();
int64_t nowNs();

struct ClockBackend {
    uint32_t (*milliseconds)();
    int64_t (*nanoseconds)();
};
void setClockBackend(const ClockBackend* backend);  // nullptr: CLOCK_MONOTONIC

// Tests replace the millisecond source; nullptr restores the backend's.
using TimeSource = uint32_t (*)();
void setTimeSource(TimeSource source);

}  // namespace platform
