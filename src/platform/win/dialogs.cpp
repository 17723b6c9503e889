/*
 * Runs modal dialogs and keeps their state, while a backend's DialogImpl does the showing.
 * DialogBoxParamA builds a Dialog in its own stack frame, lists it in shown, sends WM_INITDIALOG
 * and then stays in runModal until the dialog has ended. A handle is the address of the Dialog's
 * window member, and the calls that take one look it up in shown, so they reach a dialog only
 * while it is listed. User actions come in through clickControl, sendCommand and dropFiles, which
 * call the dialog procedure; changes made by the program are passed to the backend through its
 * callbacks.
 */
#include "platform/win/dialogs.h"

#include <algorithm>

#include "platform/win/dialog_backend.h"
#include "platform/win/dialog_internal.h"

namespace win {

namespace {

// Points at Dialog objects in the stack frames of DialogBoxParamA, so an entry must be gone before
// its frame returns.
std::vector<Dialog*> shown;  // innermost last: modal dialogs nest

bool isRadio(const DialogItem& item) { return isButtonClass(item) && buttonType(item) == BS_AUTORADIOBUTTON; }

// Tells the backend of real changes only, and sends no WM_COMMAND: that comes from clickControl
// alone, after the states are set.
void setChecked(Dialog& dialog, DialogControl& control, UINT state) {
    if (control.checked == state) return;
    control.checked = state;
    dialog.impl->controlChanged(dialog, control);
}

// Windows groups controls from one that has WS_GROUP (or the first) up to the next one.
size_t groupStart(const Dialog& dialog, size_t index) {
    while (index > 0 && !(dialog.controls[index].item->style & WS_GROUP)) --index;
    return index;
}

}  // namespace

DWORD buttonType(const DialogItem& item) { return item.style & BS_TYPEMASK; }

bool isButtonClass(const DialogItem& item) {
    return item.className && std::string(item.className) == "BUTTON";
}

Dialog* dialogFromHandle(HWND hwnd) {
    for (Dialog* d : shown)
        if (&d->window == hwnd) return d;
    return nullptr;
}

DialogControl* findControl(Dialog& dialog, int id) {
    for (DialogControl& c : dialog.controls)
        if (c.item->id == id) return &c;
    return nullptr;
}

bool isPushButton(const DialogItem& item) {
    return isButtonClass(item) && (buttonType(item) == BS_PUSHBUTTON || buttonType(item) == BS_DEFPUSHBUTTON);
}

int defaultCommandId(const Dialog& dialog) {
    for (const DialogControl& c : dialog.controls)
        if (isButtonClass(*c.item) && buttonType(*c.item) == BS_DEFPUSHBUTTON) return c.item->id;
    return 1;  // IDOK, as Windows sends when no button is the default
}

// Nothing reaches the procedure once EndDialog has been called. The cast to 16 bits keeps a
// negative id out of the notification half: -1 is sent as 0xFFFF in the low word.
void sendCommand(Dialog& dialog, int id) {
    if (dialog.ended) return;
    dialog.proc(&dialog.window, WM_COMMAND, WPARAM(uint16_t(id)) | WPARAM(BN_CLICKED) << 16, 0);
}

void clickControl(Dialog& dialog, int id) {
    DialogControl* control = findControl(dialog, id);
    if (!control || dialog.ended) return;
    const DialogItem& item = *control->item;
    if (isButtonClass(item) && buttonType(item) == BS_AUTOCHECKBOX) {
        setChecked(dialog, *control, control->checked ? BST_UNCHECKED : BST_CHECKED);
    } else if (isRadio(item)) {
        // Position of the control in the vector, needed because groups are defined by order and
        // not by id.
        size_t index = size_t(control - dialog.controls.data());
        size_t first = groupStart(dialog, index);
        for (size_t i = first; i < dialog.controls.size(); ++i) {
            // The group's first control usually has WS_GROUP itself, hence i > first. With radios
            // A (WS_GROUP), B, C and then a button with WS_GROUP, a click on C starts at A, clears
            // A and B and stops at the button.
            if (i > first && (dialog.controls[i].item->style & WS_GROUP)) break;
            if (i != index && isRadio(*dialog.controls[i].item))
                setChecked(dialog, dialog.controls[i], BST_UNCHECKED);
        }
        // Set after the others are cleared, so the backend isn't shown two checked radios of a
        // group in between.
        setChecked(dialog, *control, BST_CHECKED);
    } else if (!isPushButton(item)) {
        return;  // group boxes and static text send nothing
    }
    sendCommand(dialog, id);
}

intptr_t DialogBoxParamA(HINSTANCE, const char* templateName, HWND owner, DLGPROC proc, LPARAM initParam) {
    // Only templates named by number, packed into the pointer, are supported; a real string gives
    // -1.
    if (!IS_INTRESOURCE(templateName) || !proc) return -1;
    int templateId = int(uintptr_t(templateName));
    const DialogTemplate* tmpl = findDialogTemplate(templateId);
    if (!tmpl) return -1;
    Dialog dialog;
    dialog.templateId = templateId;
    dialog.tmpl = tmpl;
    dialog.proc = proc;
    dialog.owner = owner;
    dialog.window.className = "#32770";
    dialog.window.caption = tmpl->caption ? tmpl->caption : "";
    dialog.window.style = tmpl->style;
    for (int i = 0; i < tmpl->itemCount; ++i) dialog.controls.push_back({&tmpl->items[i]});
    dialog.impl = dialogBackend().dialogs;
    const DialogImpl& impl = *dialog.impl;
    // On failure the procedure has not been called and the dialog is not listed yet; destroy isn't
    // called either.
    if (!impl.create(dialog)) return -1;
    // Listed before WM_INITDIALOG, so that calls such as CheckDlgButton made by the procedure find
    // the dialog.
    shown.push_back(&dialog);
    // The procedure may end the dialog right here; then focus and modal loop are both skipped and
    // the result is returned at once.
    if (proc(&dialog.window, WM_INITDIALOG, 0, initParam) && !dialog.ended) impl.focusFirstTabStop(dialog);
    if (!dialog.ended) impl.runModal(dialog);
    impl.destroy(dialog);
    shown.erase(std::find(shown.begin(), shown.end(), &dialog));
    return dialog.result;
}

// Only marks the dialog as ended; it is destroyed later, back in DialogBoxParamA. A second call
// replaces the first one's result.
BOOL EndDialog(HWND hwnd, intptr_t result) {
    Dialog* dialog = dialogFromHandle(hwnd);
    if (!dialog) return FALSE;
    dialog->ended = true;
    dialog->result = result;
    return TRUE;
}

BOOL CheckDlgButton(HWND hwnd, int id, UINT check) {
    Dialog* dialog = dialogFromHandle(hwnd);
    DialogControl* control = dialog ? findControl(*dialog, id) : nullptr;
    if (!control) return FALSE;
    // Any value but 0 counts as checked, so 2 reads back as BST_CHECKED.
    setChecked(*dialog, *control, check ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

// Goes by the id range alone, ignoring groups and control types; a checkId outside the range
// leaves everything in it unchecked.
BOOL CheckRadioButton(HWND hwnd, int firstId, int lastId, int checkId) {
    Dialog* dialog = dialogFromHandle(hwnd);
    if (!dialog) return FALSE;
    for (DialogControl& c : dialog->controls) {
        int id = c.item->id;
        if (id >= firstId && id <= lastId)
            setChecked(*dialog, c, id == checkId ? BST_CHECKED : BST_UNCHECKED);
    }
    return TRUE;
}

void dropFiles(Dialog& dialog, const std::vector<std::string>& paths) {
    if (dialog.ended || !dialog.acceptsFiles || paths.empty()) return;
    DropFiles drop{paths};
    dialog.proc(&dialog.window, WM_DROPFILES, WPARAM(&drop), 0);
}

BOOL SetWindowTextA(HWND hwnd, const char* text) {
    Dialog* dialog = dialogFromHandle(hwnd);
    if (!dialog) return setWindowCaption(hwnd, text);
    dialog->window.caption = text ? text : "";
    dialog->impl->captionChanged(*dialog);
    return TRUE;
}

void DragAcceptFiles(HWND hwnd, BOOL accept) {
    Dialog* dialog = dialogFromHandle(hwnd);
    if (!dialog || dialog->acceptsFiles == (accept != FALSE)) return;
    dialog->acceptsFiles = accept != FALSE;
    dialog->impl->filesAccepted(*dialog);
}

UINT DragQueryFileA(HDROP drop, UINT index, char* buffer, UINT size) {
    if (!drop) return 0;
    if (index == 0xFFFFFFFFu) return UINT(drop->paths.size());
    if (index >= drop->paths.size()) return 0;
    const std::string& path = drop->paths[index];
    // Without the terminator, so a buffer for the whole path needs one more byte.
    if (!buffer) return UINT(path.size());
    if (size == 0) return 0;
    // One byte is kept for the terminator, which string::copy doesn't write: 10 characters into a
    // size of 5 copy 4 and give 4.
    size_t n = std::min(path.size(), size_t(size - 1));
    path.copy(buffer, n);
    buffer[n] = '\0';
    return UINT(n);
}

void DragFinish(HDROP) {}  // the drop belongs to dropFiles, which outlives the procedure's use

BOOL setControlTooltip(HWND hwnd, int id, const char* text) {
    Dialog* dialog = dialogFromHandle(hwnd);
    DialogControl* control = dialog ? findControl(*dialog, id) : nullptr;
    if (!control) return FALSE;
    control->tooltip = text ? text : "";
    dialog->impl->tooltipChanged(*dialog, *control);
    return TRUE;
}

std::string controlTooltip(HWND hwnd, int id) {
    Dialog* dialog = dialogFromHandle(hwnd);
    DialogControl* control = dialog ? findControl(*dialog, id) : nullptr;
    return control ? control->tooltip : "";
}

HWND GetActiveWindow() { return shown.empty() ? nullptr : &shown.back()->window; }

UINT IsDlgButtonChecked(HWND hwnd, int id) {
    Dialog* dialog = dialogFromHandle(hwnd);
    DialogControl* control = dialog ? findControl(*dialog, id) : nullptr;
    return control ? control->checked : BST_UNCHECKED;
}

}  // namespace win
