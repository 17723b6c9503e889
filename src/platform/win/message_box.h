#pragma once
// MessageBoxA: modal, with a caption, a text and an OK button. It prints
// "<caption>: <text>" to stderr, and on a desktop the dialog backend shows a real box too.
#include "platform/win/types.h"

namespace win {

constexpr UINT MB_OK = 0x0;
constexpr int IDOK = 1;

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);

// The desktop's message box; without one (headless, or none installed) stderr is used.
using MessageBoxFn = int (*)(HWND owner, const char* text, const char* caption, UINT type);
void setMessageBoxBackend(MessageBoxFn fn);

}  // namespace win
