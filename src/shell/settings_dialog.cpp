/*
 * Runs the settings dialog and turns its outcome into Ok or Cancel. The dialog procedure fills the
 * controls from base::settings when it opens and copies them back only on OK, so Cancel leaves the
 * flags alone. The archive is handled differently: choosing or dropping a file changes
 * base::archivePath at once, and Cancel doesn't bring the old path back. Sound choices are
 * likewise remembered as soon as their own dialog is accepted.
 */
#include "shell/settings_dialog.h"

#include <cctype>
#include <filesystem>
#include <string>

#include "archive/archive.h"
#include "base/settings.h"
#include "platform/win/dialogs.h"
#include "platform/win/file_dialog.h"
#include "platform/win/message_box.h"
#include "platform/win/resources.h"
#include "shell/remembered.h"
#include "shell/window_class.h"
#include "sound/sound_kit.h"

namespace shell {

namespace {

win::HINSTANCE programInstance = nullptr;  // for the About dialog's template

// The literal's own \0 ends the list.
const char kFilter[] = "Korvanel demos (*.krv)\0*.krv\0All files\0*\0";
const char kLoadTitle[] = "Load .KRV file";

// Checks id and clears the rest of the ID range from kIdFullscreen to kIdWindowed, so no unrelated
// button may have an ID between the two.
void selectScreen(win::HWND dialog, int id) { win::CheckRadioButton(dialog, kIdFullscreen, kIdWindowed, id); }

// The comparison makes the result exactly 0 or 1, the form the settings flags are kept in.
int32_t checked(win::HWND dialog, int id) { return win::IsDlgButtonChecked(dialog, id) == win::BST_CHECKED; }

// The file dialog writes straight into base::archivePath, bounded by nMaxFile. Its return value
// isn't needed, because the caller rebuilds the caption from archivePath either way.
void loadArchiveFile(win::HWND dialog) {
    win::OPENFILENAMEA ofn{};
    ofn.lStructSize = 76;
    ofn.hwndOwner = dialog;
    ofn.lpstrFilter = kFilter;
    ofn.lpstrTitle = kLoadTitle;
    ofn.lpstrFile = base::archivePath;
    ofn.nMaxFile = sizeof base::archivePath;
    ofn.Flags = win::OFN_FILEMUSTEXIST | win::OFN_HIDEREADONLY;
    ofn.lpstrDefExt = "KRV";
    win::GetOpenFileNameA(&ofn);
}

// The caption names the archive that "OK - Run Demo" will play, and says at once when it
// can't be played, rather than after OK.
void showLoadedArchive(win::HWND dialog) {
    // Starts from the template's caption each time, so that names of earlier archives don't pile
    // up.
    std::string caption = win::findDialogTemplate(kSettingsDialog)->caption;
    std::string path = base::archivePath;
    if (!path.empty()) {
        // For "/demos/a.krv" this keeps "a.krv". With no slash rfind gives npos, and npos + 1
        // wraps to 0, which keeps the whole text.
        caption += " - " + path.substr(path.rfind('/') + 1);
        std::string why = archive::whyUnplayable(base::archivePath);
        if (!why.empty()) {
            // The reason is a sentence of its own; without its full stop and capital it reads on
            // after the colon.
            if (why.back() == '.') why.pop_back();
            // tolower is undefined for negative values, which a plain char may hold, hence the
            // cast.
            why[0] = char(std::tolower(static_cast<unsigned char>(why[0])));
            caption += " - can't be played: " + why;
        }
    }
    win::SetWindowTextA(dialog, caption.c_str());
}

// A dropped file is taken as "Load .KRV file" takes a chosen one: it must exist and fit.
void loadDroppedFile(win::HWND dialog, win::HDROP drop) {
    // The first call, with no buffer, returns the length without the terminator, so the second is
    // told of one byte more. Only file 0 is taken when several are dropped. The name must be
    // copied out before DragFinish releases the drop.
    std::string path(win::DragQueryFileA(drop, 0, nullptr, 0), '\0');
    win::DragQueryFileA(drop, 0, path.data(), win::UINT(path.size() + 1));
    win::DragFinish(drop);
    std::error_code ec;
    std::string refused;
    // With ec an error counts as "not a file" and doesn't throw. This test comes before
    // setArchivePath, so a missing file never replaces the current path.
    if (!std::filesystem::is_regular_file(path, ec))
        refused = path + "\nis not a file, so it can't be loaded.";
    else if (!base::setArchivePath(path))
        refused = "The path is longer than " + std::to_string(base::kMaxArchivePath) +
                  " characters and can't be used:\n" + path;
    if (!refused.empty()) {
        win::MessageBoxA(dialog, refused.c_str(), kLoadTitle, win::MB_OK);
        return;
    }
    showLoadedArchive(dialog);
}

void explainScreenTypes(win::HWND dialog) {
    win::setControlTooltip(dialog, kIdFullscreen, "Plays the demo on the whole screen.");
    win::setControlTooltip(dialog, kIdWindowed, "Plays the demo in a window on the desktop.");
}

void readControls(win::HWND dialog) {
    // Where full screen wasn't available the dialog has Windowed selected, so OK stores 0 here
    // even if the flag was 1 before.
    base::settings.fullscreen = checked(dialog, kIdFullscreen);
    base::settings.alwaysOnTop = checked(dialog, kIdAlwaysOnTop);
    base::settings.resizeToFullscreen = checked(dialog, kIdResizeToFullscreen);
    base::settings.doubleSize = checked(dialog, kIdDoubleSize);
    base::settings.runOnlyWhenActive = checked(dialog, kIdRunOnlyWhenActive);
    base::settings.saveDebugFile = checked(dialog, kIdSaveDebugFile);
}

}  // namespace

DialogChoice runSettingsDialog(win::HINSTANCE instance) {
    // Set before the dialog opens, since the About command needs it while DialogBoxParamA is still
    // running.
    programInstance = instance;
    registerWindowClass(instance);
    intptr_t result = win::DialogBoxParamA(instance, win::MAKEINTRESOURCEA(kSettingsDialog), nullptr,
                                           settingsDialogProc, 0);
    // The result is the number given to EndDialog: 0 from OK, 1 from Cancel. Anything but 0 counts
    // as Cancel.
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
        showLoadedArchive(dialog);
        explainScreenTypes(dialog);
        win::DragAcceptFiles(dialog, win::TRUE);
        return win::TRUE;
    }
    if (message == win::WM_DROPFILES) {
        loadDroppedFile(dialog, reinterpret_cast<win::HDROP>(wParam));
        return win::TRUE;
    }
    if (message != win::WM_COMMAND) return win::FALSE;
    switch (win::LOWORD(wParam)) {
        case kIdOk:
            // Read before EndDialog, while the controls still hold the user's choices.
            readControls(dialog);
            win::EndDialog(dialog, 0);
            return win::TRUE;
        case kIdCancel: win::EndDialog(dialog, 1); return win::TRUE;
        case kIdFullscreen:
            // Without DirectDraw a click on full screen jumps back to Windowed.
            if (!base::ddrawAvailable) selectScreen(dialog, kIdWindowed);
            return win::FALSE;
        case kIdRunOnlyWhenActive:
        case kIdDoubleSize:
        // These options go with windowed play, so a click on one selects Windowed, also when it
        // clears the box.
        case kIdAlwaysOnTop: selectScreen(dialog, kIdWindowed); return win::TRUE;
        case kIdResizeToFullscreen: selectScreen(dialog, kIdFullscreen); return win::TRUE;
        case kIdSoundConfig:
            // Saved only when the sound dialog was accepted; a later Cancel here doesn't undo it.
            if (sound::soundConfigDialog()) rememberSoundSetup();
            return win::TRUE;
        case kIdLoadFile:
            loadArchiveFile(dialog);
            showLoadedArchive(dialog);
            return win::TRUE;
        case kIdAbout:
            win::DialogBoxParamA(programInstance, win::MAKEINTRESOURCEA(kAboutDialog), dialog,
                                 aboutDialogProc, 0);
            return win::TRUE;
    }
    return win::FALSE;
}

win::LRESULT aboutDialogProc(win::HWND dialog, win::UINT message, win::WPARAM wParam, win::LPARAM) {
    if (message == win::WM_INITDIALOG) return win::TRUE;
    // Only commands 1 and 2 close the box, and its result isn't used by the caller.
    if (message == win::WM_COMMAND && (win::LOWORD(wParam) == 1 || win::LOWORD(wParam) == 2)) {
        win::EndDialog(dialog, 0);
        return win::TRUE;
    }
    return win::FALSE;
}

}  // namespace shell
