#include "sound/kit_state.h"

#include <ctime>

namespace sound::kit {

State state;

int64_t nowNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void publishAnchor(int64_t timeNs, uint64_t frame, uint32_t count) {
    Anchor& a = state.anchor;
    a.seq.fetch_add(1);
    a.timeNs.store(timeNs);
    a.frame.store(frame);
    a.count.store(count);
    a.seq.fetch_add(1);
}

}  // namespace sound::kit
