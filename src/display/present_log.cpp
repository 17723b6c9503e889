#include "display/present_log.h"

#include <chrono>
#include <cinttypes>
#include <cstdio>

#include "platform/options.h"

namespace display {

namespace {
FILE* presentLog = nullptr;
bool presentLogFailed = false;
}  // namespace

void logPresent(uint16_t firstPixel) {
    const std::string& path = platform::options.presentLogPath;
    if (path.empty() || presentLogFailed) return;
    if (!presentLog && !(presentLog = std::fopen(path.c_str(), "w"))) {
        std::fprintf(stderr, "korvanel: can't write the present log %s\n", path.c_str());
        presentLogFailed = true;
        return;
    }
    const int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count();
    std::fprintf(presentLog, "%" PRId64 " %u\n", ns, unsigned(firstPixel));
    std::fflush(presentLog);
}

void closePresentLog() {
    if (presentLog) std::fclose(presentLog);
    presentLog = nullptr;
}

}  // namespace display
