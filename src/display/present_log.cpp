/*
 * Writes a time and a first pixel for each presented frame, opening the file at the first one.
 * After a failed open or a cut, presentLogFailed makes every later call return at once, so the
 * message on stderr appears only once.
 */
#include "display/present_log.h"

#include <cinttypes>
#include <cstdio>

#include "platform/clock.h"
#include "platform/guest/guest_memory.h"
#include "platform/new_file.h"
#include "platform/options.h"

namespace display {

namespace {
FILE* presentLog = nullptr;
bool presentLogFailed = false;  // or cut: nothing more is written
long written = 0;
}  // namespace

void logPresent(uint32_t frameBuffer) {
    const std::string& path = platform::options.presentLogPath;
    if (path.empty() || presentLogFailed) return;
    std::string why;
    if (!presentLog && !(presentLog = platform::createStream(path, platform::IfThere::Replace, why))) {
        std::fprintf(stderr, "korvanel: can't write the present log %s: %s\n", path.c_str(), why.c_str());
        presentLogFailed = true;
        return;
    }
    uint16_t firstPixel = 0;
    guest::load(frameBuffer, firstPixel);
    // The kernel's monotonic time, as a measurement outside the player reads it.
    char line[48];
    // The time takes at most 20 characters and the pixel 5; with the space and the newline that is
    // 27, so the line always fits and length is exactly what gets written.
    const int length = std::snprintf(line, sizeof line, "%" PRId64 " %u\n", platform::monotonicNs(),
                                     unsigned(firstPixel));
    if (written + length > kPresentLogLimit) {
        std::fprintf(stderr, "korvanel: the present log %s was cut: it reached %ld MiB\n", path.c_str(),
                     kPresentLogLimit >> 20);
        presentLogFailed = true;
        return;
    }
    std::fputs(line, presentLog);
    std::fflush(presentLog);
    written += length;
}

}  // namespace display
