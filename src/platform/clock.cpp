/*
 * Reads the time for nowNs and timeGetTime through one replaceable pointer, current, which is
 * never null.
 */
#include "platform/clock.h"

#include <ctime>

namespace platform {

int64_t monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

namespace {
int64_t aheadNs = 0;
int64_t realNs() { return monotonicNs() + aheadNs; }
const Clock monotonic{realNs, nullptr};
const Clock* current = &monotonic;
}  // namespace

int64_t nowNs() { return current->nowNs(); }

uint32_t timeGetTime() {
    // The cast to 32 bits does the wrapping: 4294967296 ms, about 49.7 days, reads as 0 again.
    return current->milliseconds ? current->milliseconds() : uint32_t(uint64_t(nowNs()) / 1000000u);
}

void setClock(const Clock* clock) { current = clock ? clock : &monotonic; }

bool clockIsReal() { return current == &monotonic; }
// False for nullptr, even with the real clock in place.
bool clockIs(const Clock* clock) { return current == clock; }
void setRealClockAhead(int64_t ns) { aheadNs = ns; }

}  // namespace platform
