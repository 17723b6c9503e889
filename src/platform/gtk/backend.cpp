/*
 * Gathers the GTK dialog functions into one table and returns it, together with the base unit
 * measurement, from an entry point with C linkage.
 */
#include "platform/gtk/backend.h"

#include "platform/gtk/session.h"

namespace win {

const DialogBackend gtkDialogBackend{gtkSessionReady, &gtkDialogs,   gtkOpenFile,
                                     gtkFileNotice,   gtkMessageBox, gtkSoundSetup};

}  // namespace win

extern "C" const win::GtkDriver* korvanel_gtk_driver() {
    static const win::GtkDriver driver{&win::gtkDialogBackend, win::dialogBaseUnits};
    return &driver;
}
