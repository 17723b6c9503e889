#include "base/error.h"

#include <cstdio>
#include <cstring>

#include "base/terminal_text.h"

namespace base {

const char* programName = "korvanel";

namespace {
// Every line of a text of several starts with the name, as a terminal's reader expects.
void toStderr(const char* text) {
    for (const char* line = text; *line;) {
        const char* end = std::strchr(line, '\n');
        int length = end ? int(end - line) : int(std::strlen(line));
        std::fprintf(stderr, "%s: %s\n", programName, base::terminalText({line, size_t(length)}).c_str());
        line += length + (end ? 1 : 0);
    }
}
ErrorSink errorSink = toStderr;
}  // namespace

void setErrorSink(ErrorSink sink) { errorSink = sink ? sink : toStderr; }

void showError(const char* text) { errorSink(text); }

}  // namespace base
