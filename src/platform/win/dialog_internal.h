#pragma once
// What the two dialog implementations share: a live dialog, its controls' state, and the
// Windows semantics of clicks, keys and the close box.
#include <string>
#include <vector>

#include "platform/win/dialogs.h"
#include "platform/win/resources.h"
#include "platform/win/windows.h"

namespace win {

struct DialogControl {
    const DialogItem* item;
    UINT checked = BST_UNCHECKED;
    void* widget = nullptr;   // the GTK implementation's widget
    void* partner = nullptr;  // GTK: the hidden radio that lets this one show as clear
    std::string tooltip;
};

struct DialogImpl;

struct Dialog {
    Window window;  // the handle given to the procedure is &window
    int templateId = 0;
    const DialogTemplate* tmpl = nullptr;
    DLGPROC proc = nullptr;
    HWND owner = nullptr;
    bool ended = false;
    bool acceptsFiles = false;
    intptr_t result = 0;
    std::vector<DialogControl> controls;
    void* widget = nullptr;  // GTK: the GtkWindow
    const DialogImpl* impl = nullptr;
};

struct DialogImpl {
    bool (*create)(Dialog&);
    void (*focusFirstTabStop)(Dialog&);
    void (*runModal)(Dialog&);  // returns once the dialog has ended
    void (*destroy)(Dialog&);
    void (*controlChanged)(Dialog&, DialogControl&);  // a check state was set from code
    void (*captionChanged)(Dialog&);                  // dialog.window.caption
    void (*tooltipChanged)(Dialog&, DialogControl&);
    void (*filesAccepted)(Dialog&);  // dialog.acceptsFiles
};

// The dialog a handle names, among those shown now; null otherwise.
Dialog* dialogFromHandle(HWND hwnd);
DialogControl* findControl(Dialog& dialog, int id);

// A click as the user makes it: automatic buttons change state first, then WM_COMMAND.
void clickControl(Dialog& dialog, int id);
void sendCommand(Dialog& dialog, int id);
// Files dropped on the dialog: WM_DROPFILES when it accepts them, else nothing.
void dropFiles(Dialog& dialog, const std::vector<std::string>& paths);
int defaultCommandId(const Dialog& dialog);  // what Enter sends
bool isPushButton(const DialogItem& item);
bool isButtonClass(const DialogItem& item);
DWORD buttonType(const DialogItem& item);  // the BS_ type of a BUTTON

}  // namespace win
