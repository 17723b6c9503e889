#pragma once
// The multimedia clock: a 32-bit wrapping millisecond count from CLOCK_MONOTONIC.
#include <cstdint>

namespace platform {

uint32_t timeGetTime();

int64_t monotonicNs();  // CLOCK_MONOTONIC in ns, which timeGetTime counts in ms; never replaced

// Tests replace the source; nullptr restores the monotonic clock.
using TimeSource = uint32_t (*)();
void setTimeSource(TimeSource source);

}  // namespace platform
