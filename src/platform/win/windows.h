#pragma once
// Window classes and windows. A window here is a record with its class's procedure; the
// picture it shows belongs to the window backend of the video backend (video_backend.h).
#include <string>

#include "platform/win/types.h"

namespace win {

constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_SAVEBITS = 0x0800;
constexpr DWORD WS_POPUP = 0x80000000u;
constexpr DWORD WS_CAPTION = 0x00C00000u;
constexpr DWORD WS_SYSMENU = 0x00080000u;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000u;
constexpr int SW_SHOW = 5;
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
inline const HWND HWND_TOPMOST = reinterpret_cast<HWND>(intptr_t(-1));
constexpr int SM_CXFRAME = 32;
constexpr int SM_CYFRAME = 33;
constexpr int SM_CYCAPTION = 4;
constexpr int HORZSIZE = 4;
constexpr int VERTSIZE = 6;
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;

struct WNDCLASSA {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    const char* lpszMenuName;
    const char* lpszClassName;
};

struct Window {
    std::string className;
    std::string caption;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    int x = 0, y = 0, width = 0, height = 0;
    bool visible = false;
    bool topmost = false;
    HICON icon = nullptr;     // the class's
    void* backend = nullptr;  // the backend's own state for this window
};

// What a real window system does with our windows; the default does nothing.
struct WindowBackend {
    void (*created)(HWND);
    void (*destroyed)(HWND);
    void (*changed)(HWND);            // shown, moved, resized, topmost
    uintptr_t (*nativeHandle)(HWND);  // X11 window id, so dialogs can be owned by it; may be null
};
void setWindowBackend(const WindowBackend* backend);  // nullptr: windows nothing shows
uintptr_t nativeWindowOf(HWND hwnd);                  // 0 when there is none or the backend can't tell

BOOL RegisterClassA(const WNDCLASSA* wc);  // FALSE when the class exists already
HWND CreateWindowExA(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
BOOL DestroyWindow(HWND hwnd);
BOOL ShowWindow(HWND hwnd, int cmdShow);
BOOL UpdateWindow(HWND hwnd);
BOOL setWindowCaption(HWND hwnd, const char* text);  // SetWindowTextA of a window that is no dialog
HWND SetFocus(HWND hwnd);
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
HCURSOR SetCursor(HCURSOR cursor);
bool cursorHidden();       // the last SetCursor set no cursor
bool isWindow(HWND hwnd);  // hwnd names a live window

}  // namespace win
