#pragma once
// The GTK 3 dialog backend: the template dialogs, the file chooser, the message box and
// Sound Setup, on a GTK session started on first use. It is a module of its own, which the
// program loads only when a dialog is needed (platform/backends/driver_modules.h).
#include <string>

#include "platform/win/dialog_backend.h"
#include "platform/win/dialog_internal.h"
#include "platform/win/file_dialog_internal.h"

namespace gtk {

extern const win::DialogImpl gtkDialogs;
bool gtkOpenFile(const win::FileRequest& request, std::string& typed);
void gtkFileNotice(const win::FileRequest& request, const std::string& text);  // a box on the chooser
int gtkMessageBox(win::HWND owner, const char* text, const char* caption, win::UINT type);
bool gtkSoundSetup(win::HWND owner, const win::SoundSetupChoices& choices, win::SoundSetupValues& values);

extern const win::DialogBackend gtkDialogBackend;

// What the module hands the program.
struct GtkDriver {
    const win::DialogBackend* dialogs;
    bool (*dialogBaseUnits)(int templateId, int* baseX, int* baseY);  // for tests that click
};

}  // namespace gtk

// The module's one entry point.
extern "C" [[gnu::visibility("default")]] const gtk::GtkDriver* korvanel_gtk_driver();
