/*
 * Formats a message in full, escapes it and prints it as one line on stderr; fail and warn share
 * this path and differ in lead, result and muting.
 */
#include "messages.h"

#include <cstdarg>
#include <string>

#include "base/terminal_text.h"

namespace {

// Messages quote manifest words, paths and what archives hold: escaped as a whole.
void say(const char* lead, const char* format, va_list args) {
    // Measuring uses up args, so the second vsnprintf needs a copy taken beforehand.
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    // One byte more for the terminator, popped below: "abc" takes 4. A negative length counts as
    // 0.
    std::string text(size_t(length > 0 ? length : 0) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, again);
    va_end(again);
    text.pop_back();
    std::fprintf(stderr, "krvtool: %s%s\n", lead, base::terminalText(text).c_str());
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
