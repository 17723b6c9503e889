/*
 * Both fail and warn hand their arguments as a va_list to say, which adds the lead and the line
 * end, so formats carry no newline of their own.
 */
#include "messages.h"

#include <cstdarg>

namespace {

void say(const char* lead, const char* format, va_list args) {
    std::fprintf(stderr, "krvtool: %s", lead);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
}

}  // namespace

int fail(const char* format, ...) {
    va_list args;
    va_start(args, format);
    say("", format, args);
    va_end(args);
    return 1;
}

bool warningsLeftOut = false;

void warn(const char* format, ...) {
    if (warningsLeftOut) return;
    va_list args;
    va_start(args, format);
    say("warning: ", format, args);
    va_end(args);
}
