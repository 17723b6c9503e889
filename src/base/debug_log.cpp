#include "base/debug_log.h"

#include <cstdarg>
#include <cstdio>

#include "base/error.h"
#include "base/settings.h"
#include "platform/drive_c.h"
#include "platform/new_file.h"

namespace base {

namespace {
FILE* logFile = nullptr;
long written = 0;  // bytes since the log was opened
bool cut = false;
}  // namespace

std::string debugLogPath() { return platform::driveCPath("debug.txt"); }

void debugLog(const char* format, ...) {
    if (!settings.saveDebugFile || !logFile) return;
    char line[100];
    va_list args;
    va_start(args, format);
    int length = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (cut || length < 0) return;
    // vsnprintf returns the length before truncation: a 150-character line counts as the 99
    // characters the buffer holds.
    length = length < int(sizeof line) ? length : int(sizeof line) - 1;
    if (written + length > kDebugLogLimit) {
        std::fputs(kDebugLogCut, logFile);
        cut = true;
        return;
    }
    std::fputs(line, logFile);
    written += length;
}

void debugLogText(const std::string& text) {
    constexpr size_t kPiece = 96;
    for (size_t at = 0; at < text.size(); at += kPiece) debugLog("%s", text.substr(at, kPiece).c_str());
}

void debugLogFlush() {
    if (logFile) std::fflush(logFile);
}

bool debugLogOpen() {
    if (logFile) std::fclose(logFile);
    logFile = nullptr;
    written = 0;
    cut = false;
    const std::string path = debugLogPath();
    std::string why;
    if (path.empty())
        std::fprintf(stderr, "%s: %s\n", programName, platform::noDriveC("no debug log is saved").c_str());
    else if (!(logFile = platform::createStream(path, platform::IfThere::Replace, why)))
        std::fprintf(stderr, "%s: can't write the debug log %s: %s\n", programName, path.c_str(),
                     why.c_str());
    if (!logFile) settings.saveDebugFile = 0;
    return logFile != nullptr;
}

void debugLogClose() {
    if (logFile) std::fclose(logFile);
    logFile = nullptr;
}

}  // namespace base
