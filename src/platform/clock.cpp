#include "platform/clock.h"

#include <ctime>

namespace platform {

namespace {
int64_t monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}
uint32_t monotonicMs() { return uint32_t(uint64_t(monotonicNs()) / 1000000u); }

const ClockBackend monotonic{monotonicMs, monotonicNs};
const ClockBackend* backend = &monotonic;
TimeSource timeSource = nullptr;
}  // namespace

uint32_t timeGetTime() { return timeSource ? timeSource() : backend->milliseconds(); }
int64_t nowNs() { return backend->nanoseconds(); }

void setClockBackend(const ClockBackend* b) { backend = b ? b : &monotonic; }
void setTimeSource(TimeSource source) { timeSource = source; }

}  // namespace platform
