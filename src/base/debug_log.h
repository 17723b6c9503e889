#pragma once
// The debug log, "c:/debug.txt" (debug.txt in the directory of drive C:). Each call
// formats one line into a 100-byte buffer and appends it unchanged; nothing happens
// while saveDebugFile is clear. The call does not flush: callers do.
#include <string>

namespace base {

void debugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void debugLogFlush();

// Opens the log with mode "w"; on failure clears saveDebugFile. Gives whether it opened.
bool debugLogOpen();
void debugLogClose();
std::string debugLogPath();

}  // namespace base
