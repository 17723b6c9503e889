#include "platform/win/message_box.h"

#include <cstdio>
#include <string>

#include "platform/win/dialog_backend.h"

namespace win {

// Standard error has the text too: the user who started the program from a terminal
// reads it there, and a box can be missed.
void printMessageLine(const char* text, const char* caption) {
    std::string line = std::string(caption ? caption : "") + ": " + (text ? text : "");
    while (!line.empty() && line.back() == '\n') line.pop_back();
    std::fprintf(stderr, "%s\n", line.c_str());
}

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) {
    printMessageLine(text, caption);
    return dialogBackend().messageBox(owner, text, caption, type);
}

}  // namespace win
