#include "platform/win/message_box.h"

#include <cstdio>
#include <string>

#include "platform/options.h"

namespace win {

namespace {
MessageBoxFn desktopBox = nullptr;
}

void setMessageBoxBackend(MessageBoxFn fn) { desktopBox = fn; }

// Standard error has the text too: the user who started the program from a terminal
// reads it there, and a box can be missed.
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) {
    std::string line = std::string(caption ? caption : "") + ": " + (text ? text : "");
    while (!line.empty() && line.back() == '\n') line.pop_back();
    std::fprintf(stderr, "%s\n", line.c_str());
    if (desktopBox && !platform::options.headless) return desktopBox(owner, text, caption, type);
    return IDOK;
}

}  // namespace win
