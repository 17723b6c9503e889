#include "shell/settings_dialog.h"

#include "platform/win/dialogs.h"
#include "platform/win/file_dialog.h"
#include "platform/win/resources.h"
#include "base/settings.h"
#include "shell/window_class.h"
#include "sound/sound_kit.h"

namespace shell {

namespace {

win::HINSTANCE programInstance = nullptr;  // for the About dialog's template

const char kFilter[] = "Korvanel demos (*.KRV)\0*.KRV\0";  // the literal's own \0 ends the list

void selectScreen(win::HWND dialog, int id) { win::CheckRadioButton(dialog, kIdFullscreen, kIdWindowed, id); }

int32_t checked(win::HWND dialog, int id) { return win::IsDlgButtonChecked(dialog, id) == win::BST_CHECKED; }

void loadArchiveFile(win::HWND dialog) {
    win::OPENFILENAMEA ofn{};
    ofn.lStructSize = 76;
    ofn.hwndOwner = dialog;
    ofn.lpstrFilter = kFilter;
    ofn.lpstrFile = base::archivePath;
    ofn.nMaxFile = sizeof base::archivePath;
    ofn.Flags = win::OFN_FILEMUSTEXIST | win::OFN_HIDEREADONLY;
    ofn.lpstrDefExt = "KRV";
    win::GetOpenFileNameA(&ofn);
}

void readControls(win::HWND dialog) {
    base::settings.fullscreen = checked(dialog, kIdFullscreen);
    base::settings.alwaysOnTop = checked(dialog, kIdAlwaysOnTop);
    base::settings.resizeToFullscreen = checked(dialog, kIdResizeToFullscreen);
    base::settings.doubleSize = checked(dialog, kIdDoubleSize);
    base::settings.runOnlyWhenActive = checked(dialog, kIdRunOnlyWhenActive);
    base::settings.saveDebugFile = checked(dialog, kIdSaveDebugFile);
}

}  // namespace

DialogChoice runSettingsDialog(win::HINSTANCE instance) {
    programInstance = instance;
    registerWindowClass(instance);
    intptr_t result = win::DialogBoxParamA(instance, win::MAKEINTRESOURCEA(kSettingsDialog), nullptr,
                                           settingsDialogProc, 0);
    return result == 0 ? DialogChoice::Ok : DialogChoice::Cancel;
}

win::LRESULT settingsDialogProc(win::HWND dialog, win::UINT message, win::WPARAM wParam, win::LPARAM) {
    if (message == win::WM_INITDIALOG) {
        selectScreen(dialog, base::settings.fullscreen && base::ddrawAvailable ? kIdFullscreen : kIdWindowed);
        win::CheckDlgButton(dialog, kIdDoubleSize, base::settings.doubleSize);
        win::CheckDlgButton(dialog, kIdAlwaysOnTop, base::settings.alwaysOnTop);
        win::CheckDlgButton(dialog, kIdResizeToFullscreen, base::settings.resizeToFullscreen);
        win::CheckDlgButton(dialog, kIdRunOnlyWhenActive, base::settings.runOnlyWhenActive);
        win::CheckDlgButton(dialog, kIdSaveDebugFile, base::settings.saveDebugFile);
        return win::TRUE;
    }
    if (message != win::WM_COMMAND) return win::FALSE;
    switch (win::LOWORD(wParam)) {
        case kIdOk:
            readControls(dialog);
            win::EndDialog(dialog, 0);
            return win::TRUE;
        case kIdCancel:
            win::EndDialog(dialog, 1);
            return win::TRUE;
        case kIdFullscreen:
            if (!base::ddrawAvailable) selectScreen(dialog, kIdWindowed);
            return win::FALSE;
        case kIdRunOnlyWhenActive:
        case kIdDoubleSize:
        case kIdAlwaysOnTop:
            selectScreen(dialog, kIdWindowed);
            return win::TRUE;
        case kIdResizeToFullscreen:
            selectScreen(dialog, kIdFullscreen);
            return win::TRUE;
        case kIdSoundConfig:
            sound::soundConfigDialog();
            return win::TRUE;
        case kIdLoadFile:
            loadArchiveFile(dialog);
            return win::TRUE;
        case kIdAbout:
            win::DialogBoxParamA(programInstance, win::MAKEINTRESOURCEA(kAboutDialog), dialog, aboutDialogProc, 0);
            return win::TRUE;
    }
    return win::FALSE;
}

win::LRESULT aboutDialogProc(win::HWND dialog, win::UINT message, win::WPARAM wParam, win::LPARAM) {
    if (message == win::WM_INITDIALOG) return win::TRUE;
    if (message == win::WM_COMMAND && (win::LOWORD(wParam) == 1 || win::LOWORD(wParam) == 2)) {
        win::EndDialog(dialog, 0);
        return win::TRUE;
    }
    return win::FALSE;
}

}  // namespace shell
