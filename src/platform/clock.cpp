#include "platform/clock.h"

#include <ctime>

namespace platform {

namespace {
TimeSource timeSource = nullptr;
}

uint32_t timeGetTime() {
    if (timeSource) return timeSource();
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    uint64_t ms = uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u;
    return uint32_t(ms);
}

void setTimeSource(TimeSource source) { timeSource = source; }

}  // namespace platform
