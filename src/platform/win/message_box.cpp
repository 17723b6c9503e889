#include "platform/win/message_box.h"

#include "platform/win/dialog_backend.h"

namespace win {

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) {
    return dialogBackend().messageBox(owner, text, caption, type);
}

}  // namespace win
