#include "platform/clock.h"

#include <ctime>

namespace platform {

namespace {
TimeSource timeSource = nullptr;
}

int64_t monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

uint32_t timeGetTime() {
    if (timeSource) return timeSource();
    return uint32_t(uint64_t(monotonicNs()) / 1000000u);
}

void setTimeSource(TimeSource source) { timeSource = source; }

}  // namespace platform
