#include "sound/kit_state.h"

#include <ctime>

namespace sound::kit {

State state;

int64_t nowNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

}  // namespace sound::kit
