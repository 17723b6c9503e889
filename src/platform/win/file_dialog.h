#pragma once
// GetOpenFileNameA: the open-file dialog of Windows, shown by the dialog backend
// (dialog_backend.h). The filter patterns match in any
// letter case, since the archives' names on Linux may be in either.
#include "platform/win/types.h"

namespace win {

using WORD = uint16_t;

constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;

struct OPENFILENAMEA {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    const char* lpstrFilter;  // pairs of name and patterns, ended by an empty string
    char* lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;
    char* lpstrFile;  // the name the dialog starts with; the chosen path on return
    DWORD nMaxFile;
    char* lpstrFileTitle;
    DWORD nMaxFileTitle;
    const char* lpstrInitialDir;
    const char* lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    const char* lpstrDefExt;
    LPARAM lCustData;
    void* lpfnHook;
    const char* lpTemplateName;
};

// TRUE with the chosen path in lpstrFile; FALSE, lpstrFile untouched, when cancelled, when
// the dialog can't be shown, or when the path doesn't fit nMaxFile.
BOOL GetOpenFileNameA(OPENFILENAMEA* ofn);

}  // namespace win
