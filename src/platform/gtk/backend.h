#pragma once
// The GTK 3 dialog backend: the template dialogs, the file chooser, the message box and
// Sound Setup, on a GTK session started on first use. It is a module of its own, which the
// program loads only when a dialog is needed (platform/backends/driver_modules.h).
#include <string>

#include "platform/win/dialog_backend.h"
#include "platform/win/dialog_internal.h"
#include "platform/win/file_dialog_internal.h"

namespace win {

extern const DialogImpl gtkDialogs;
bool gtkOpenFile(const FileRequest& request, std::string& typed);
void gtkFileNotice(const FileRequest& request, const std::string& text);  // a box on the chooser
int gtkMessageBox(HWND owner, const char* text, const char* caption, UINT type);
bool gtkSoundSetup(HWND owner, const SoundSetupChoices& choices, SoundSetupValues& values);

extern const DialogBackend gtkDialogBackend;

// What the module hands the program.
struct GtkDriver {
    const DialogBackend* dialogs;
    bool (*dialogBaseUnits)(int templateId, int* baseX, int* baseY);  // for tests that click
};

}  // namespace win

// The module's one entry point.
extern "C" [[gnu::visibility("default")]] const win::GtkDriver* korvanel_gtk_driver();
