#pragma once
// GTK 3 for the dialogs, started on first use so that runs without a dialog (and SDL's own
// display connection) never touch it.
#include "platform/win/types.h"

namespace gtk {

// Starts GTK once; false (with one message on stderr) when there is no display for it.
bool gtkSessionReady();

// Shows the GtkWindow* and gives it the keyboard, also when a run's window took the focus
// after the user's last click in GTK (X ignores a focus request older than the last change).
void gtkPresent(void* window);

// Lets GTK finish what it has queued, so a closed window is gone from the screen.
void gtkFlushEvents();

// The GtkWindow* of a dialog shown now, else null; to make another window modal on it.
void* gtkWindowOf(win::HWND owner);

// The pixels of 4 horizontal and 8 vertical dialog units in a dialog of this template, as
// the GTK dialogs lay it out; false without GTK. For tests that click controls.
bool dialogBaseUnits(int templateId, int* baseX, int* baseY);

// Makes the GtkWindow* `window` a transient of `owner` (a dialog, or a run's window that
// the window backend can name to X11).
void gtkSetOwner(void* window, win::HWND owner);

}  // namespace gtk
