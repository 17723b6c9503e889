/*
 * Formats a recording's progress as one line for stderr, which showProgress redraws in place and
 * showSummary replaces with a final line; lineShown tells the summary whether there is a drawn
 * line to erase.
 */
#include "platform/recorder/progress.h"

#include <unistd.h>

#include <cstdio>

namespace recorder {

namespace {
bool lineShown = false;
}

std::string progressText(const Progress& p) {
    // Rounded once, before the split, so that a carry reaches the minutes: 59.96 s becomes 600
    // tenths and prints as 1:00.0.
    const int64_t tenths = int64_t(p.recordedSeconds * 10 + 0.5);
    const double speed = p.wallSeconds > 0 ? p.recordedSeconds / p.wallSeconds : 0;
    char text[128];
    std::snprintf(text, sizeof text, "%lld:%02lld.%lld  %lld frames  %.1fx real time  %.1f MB",
                  static_cast<long long>(tenths / 600), static_cast<long long>(tenths / 10 % 60),
                  static_cast<long long>(tenths % 10), static_cast<long long>(p.frames), speed,
                  double(p.bytes) / 1e6);
    return text;
}

void showProgress(const Progress& p) {
    if (!isatty(STDERR_FILENO)) return;
    std::fprintf(stderr, "\rrecording %s\033[K", progressText(p).c_str());
    std::fflush(stderr);
    lineShown = true;
}

void showSummary(const Progress& p, const std::string& path) {
    if (lineShown) std::fputs("\r\033[K", stderr);
    lineShown = false;
    std::fprintf(stderr, "korvanel: recorded %s to %s\n", progressText(p).c_str(), path.c_str());
}

}  // namespace recorder
