#include "base/debug_log.h"

#include <cstdarg>
#include <cstdio>

#include "platform/drive_c.h"
#include "base/settings.h"

namespace base {

namespace {
FILE* logFile = nullptr;
}

std::string debugLogPath() { return platform::driveCPath("debug.txt"); }

void debugLog(const char* format, ...) {
    if (!settings.saveDebugFile || !logFile) return;
    char line[100];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    std::fputs(line, logFile);
}

void debugLogFlush() {
    if (logFile) std::fflush(logFile);
}

bool debugLogOpen() {
    if (logFile) std::fclose(logFile);
    logFile = std::fopen(debugLogPath().c_str(), "w");
    if (!logFile) settings.saveDebugFile = 0;
    return logFile != nullptr;
}

void debugLogClose() {
    if (logFile) std::fclose(logFile);
    logFile = nullptr;
}

}  // namespace base
