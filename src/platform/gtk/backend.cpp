/*
 * Gathers the GTK dialog functions into one constant table and hands the program a pointer to it,
 * beside dialogBaseUnits, through a single C-named entry point.
 */
#include "platform/gtk/backend.h"

#include "platform/gtk/session.h"

namespace gtk {

using namespace win;  // the Windows-shaped stand-ins this driver implements

const DialogBackend gtkDialogBackend{gtkSessionReady, &gtkDialogs,   gtkOpenFile,
                                     gtkFileNotice,   gtkMessageBox, gtkSoundSetup};

}  // namespace gtk

extern "C" const gtk::GtkDriver* korvanel_gtk_driver() {
    static const gtk::GtkDriver driver{&gtk::gtkDialogBackend, gtk::dialogBaseUnits};
    return &driver;
}
