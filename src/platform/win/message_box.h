#pragma once
// MessageBoxA: modal, with a caption, a text and an OK button, shown by the dialog backend
// (dialog_backend.h); headless it prints "<caption>: <text>" to stderr.
#include "platform/win/types.h"

namespace win {

constexpr UINT MB_OK = 0x0;
constexpr int IDOK = 1;

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);

}  // namespace win
