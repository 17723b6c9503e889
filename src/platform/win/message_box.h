#pragma once
// MessageBoxA: modal, with a caption, a text and an OK button. It writes
// "<caption>: <text>" to stderr, and the dialog backend (dialog_backend.h) shows the box.
#include "platform/win/types.h"

namespace win {

constexpr UINT MB_OK = 0x0;
constexpr int IDOK = 1;

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);
// Its line on stderr alone, for where nobody may be there to press OK.
void printMessageLine(const char* text, const char* caption);

}  // namespace win
