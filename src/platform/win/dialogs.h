#pragma once
// Modal dialogs from the program's templates, with the button calls of Windows. The
// dialog procedure gets WM_INITDIALOG and WM_COMMAND (control id in the low 16 bits,
// the notification in the high 16) as on Windows; Esc and the close box come as id 2,
// Enter as the default push button's id. Shown by the dialog backend (dialog_backend.h).
#include <string>
#include <vector>

#include "platform/win/types.h"

namespace win {

constexpr int IDCANCEL = 2;
constexpr UINT BST_UNCHECKED = 0;
constexpr UINT BST_CHECKED = 1;
constexpr UINT BN_CLICKED = 0;

// Gives the value passed to EndDialog, or -1 when the dialog can't be shown.
intptr_t DialogBoxParamA(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC proc,
                         LPARAM initParam);
BOOL EndDialog(HWND dialog, intptr_t result);
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
HWND GetActiveWindow();  // the innermost dialog shown now, else null

// The caption of a dialog shown now; FALSE for any other handle.
BOOL SetWindowTextA(HWND dialog, const char* text);

// Files dropped on a dialog that accepts them arrive as WM_DROPFILES, wParam the HDROP,
// which lives until the procedure returns.
constexpr UINT WM_DROPFILES = 0x0233;
struct DropFiles {
    std::vector<std::string> paths;
};
using HDROP = DropFiles*;
void DragAcceptFiles(HWND dialog, BOOL accept);
// With index 0xFFFFFFFF the number of files; with no buffer the path's length; otherwise
// copies the path (cut to fit, terminated) and gives the characters copied.
UINT DragQueryFileA(HDROP drop, UINT index, char* buffer, UINT size);
void DragFinish(HDROP drop);

// Not of Windows, which would need a tooltip control: the hint shown over a control.
BOOL setControlTooltip(HWND dialog, int id, const char* text);
std::string controlTooltip(HWND dialog, int id);  // for tests; empty when none

}  // namespace win
