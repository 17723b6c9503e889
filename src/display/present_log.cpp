#include "display/present_log.h"

#include <cinttypes>
#include <cstdio>

#include "platform/clock.h"
#include "platform/guest/guest_memory.h"
#include "platform/options.h"

namespace display {

namespace {
FILE* presentLog = nullptr;
bool presentLogFailed = false;
}  // namespace

void logPresent(uint32_t frameBuffer) {
    const std::string& path = platform::options.presentLogPath;
    if (path.empty() || presentLogFailed) return;
    if (!presentLog && !(presentLog = std::fopen(path.c_str(), "w"))) {
        std::fprintf(stderr, "korvanel: can't write the present log %s\n", path.c_str());
        presentLogFailed = true;
        return;
    }
    uint16_t firstPixel = 0;
    guest::load(frameBuffer, firstPixel);
    // The kernel's monotonic time, as a measurement outside the player reads it.
    std::fprintf(presentLog, "%" PRId64 " %u\n", platform::monotonicNs(), unsigned(firstPixel));
    std::fflush(presentLog);
}

}  // namespace display
