#pragma once
// krvtool's messages on stderr: every line starts with "krvtool:", so that a build log shows
// which program spoke; what they quote is escaped for the terminal (base/terminal_text.h).
#include <cstdio>

// "krvtool: TEXT"; gives 1, the exit status of a failed command.
int fail(const char* format, ...) __attribute__((format(printf, 1, 2)));
// "krvtool: warning: TEXT"; nothing while warningsLeftOut is set.
void warn(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Set by `pack -q`, for archives broken on purpose; failures are still reported.
extern bool warningsLeftOut;
