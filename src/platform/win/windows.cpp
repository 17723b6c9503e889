/*
 * Keeps registered classes and live windows as plain records and tells the installed backend about
 * each creation, change and destruction. A window takes its procedure and icon from its class when
 * it is created, so the class has to be registered first. Calls that take a handle check it
 * against the set of live windows before they touch the record.
 */
#include "platform/win/windows.h"

#include <map>
#include <set>

namespace win {

namespace {
void nothing(HWND) {}
const WindowBackend defaultBackend{nothing, nothing, nothing, nullptr};
const WindowBackend* backend = &defaultBackend;

std::map<std::string, WNDCLASSA> classes;
std::set<HWND> windows;
bool noCursor = false;
}  // namespace

void setWindowBackend(const WindowBackend* b) { backend = b ? b : &defaultBackend; }

BOOL RegisterClassA(const WNDCLASSA* wc) {
    if (!wc || !wc->lpszClassName) return FALSE;
    // The key is an owned copy of the name, but the stored record still holds the caller's
    // pointers. A repeated name leaves the first registration as it was.
    return classes.emplace(wc->lpszClassName, *wc).second ? TRUE : FALSE;
}

HWND CreateWindowExA(DWORD, const char* className, const char* windowName, DWORD style, int x, int y,
                     int width, int height, HWND, HMENU, HINSTANCE, void*) {
    auto cls = classes.find(className ? className : "");
    if (cls == classes.end()) return nullptr;
    auto* w = new Window;
    w->className = cls->first;
    w->caption = windowName ? windowName : "";
    w->proc = cls->second.lpfnWndProc;
    w->icon = cls->second.hIcon;
    w->style = style;
    w->x = x;
    w->y = y;
    w->width = width;
    w->height = height;
    windows.insert(w);
    // By now the record is filled in and counts as live, so the backend can read its fields and
    // pass the handle to calls that check it.
    backend->created(w);
    return w;
}

BOOL DestroyWindow(HWND hwnd) {
    if (!isWindow(hwnd)) return FALSE;
    // The backend hears of it while the record still exists, so it can still reach its own state
    // there; after the delete that pointer is gone.
    backend->destroyed(hwnd);
    windows.erase(hwnd);
    delete hwnd;
    return TRUE;
}

BOOL ShowWindow(HWND hwnd, int cmdShow) {
    if (!isWindow(hwnd)) return FALSE;
    bool was = hwnd->visible;
    hwnd->visible = cmdShow != 0;
    backend->changed(hwnd);
    return was ? TRUE : FALSE;
}

BOOL setWindowCaption(HWND hwnd, const char* text) {
    if (!isWindow(hwnd)) return FALSE;
    hwnd->caption = text ? text : "";
    backend->changed(hwnd);
    return TRUE;
}

BOOL UpdateWindow(HWND hwnd) { return isWindow(hwnd) ? TRUE : FALSE; }

HWND SetFocus(HWND hwnd) { return isWindow(hwnd) ? hwnd : nullptr; }

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    if (!isWindow(hwnd)) return FALSE;
    if (!(flags & SWP_NOMOVE)) {
        hwnd->x = x;
        hwnd->y = y;
    }
    if (!(flags & SWP_NOSIZE)) {
        hwnd->width = cx;
        hwnd->height = cy;
    }
    // Other insertAfter values leave topmost as it was.
    if (insertAfter == HWND_TOPMOST) hwnd->topmost = true;
    backend->changed(hwnd);
    return TRUE;
}

LRESULT DefWindowProcA(HWND, UINT, WPARAM, LPARAM) { return 0; }

HCURSOR SetCursor(HCURSOR cursor) {
    noCursor = cursor == nullptr;
    return nullptr;
}

bool cursorHidden() { return noCursor; }

// Looks up the pointer's value without following it, so null, HWND_TOPMOST or a destroyed window's
// handle can be asked about.
bool isWindow(HWND hwnd) { return hwnd && windows.count(hwnd); }

uintptr_t nativeWindowOf(HWND hwnd) {
    return isWindow(hwnd) && backend->nativeHandle ? backend->nativeHandle(hwnd) : 0;
}

}  // namespace win
