#pragma once
// The debug log, "c:/debug.txt" (debug.txt in the directory of drive C:). Each call
// formats one line into a 100-byte buffer and appends it unchanged; nothing happens
// while saveDebugFile is clear. The call does not flush: callers do.
#include <string>

namespace base {

// A run's log stops before the line that would take it past this many bytes, with one
// last line that says so: a part calling gates in a loop must not fill the disk.
constexpr long kDebugLogLimit = 32L << 20;
constexpr char kDebugLogCut[] = "Debug log cut: it reached 32 MiB.\n";

void debugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Text of any length, in as many calls as the buffer needs (reports longer than a line).
void debugLogText(const std::string& text);
void debugLogFlush();

// Opens the log with mode "w"; on failure clears saveDebugFile. Gives whether it opened.
bool debugLogOpen();
void debugLogClose();
std::string debugLogPath();

}  // namespace base
