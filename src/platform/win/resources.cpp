#include "platform/win/resources.h"

namespace win {

namespace {
int arrowCursor;    // only its address is used: the one system cursor we hand out
int programModule;  // likewise, the program's instance handle
}  // namespace

HINSTANCE GetModuleHandleA(const char* name) { return name ? nullptr : &programModule; }

HICON LoadIconA(HINSTANCE, const char* name) {
    if (!IS_INTRESOURCE(name)) return nullptr;
    const IconGroup* group = findIconGroup(int(uintptr_t(name)));
    return group ? const_cast<IconGroup*>(group) : nullptr;
}

HCURSOR LoadCursorA(HINSTANCE instance, const char* name) {
    if (instance || name != IDC_ARROW) return nullptr;
    return &arrowCursor;
}

const IconGroup* iconGroupOf(HICON icon) { return static_cast<const IconGroup*>(icon); }

}  // namespace win
