#pragma once
// An icon image as a GdkPixbuf (RGBA, the mask as alpha), for GTK windows and the desktop.
#include "platform/win/resources.h"

// After our headers: GLib defines TRUE and FALSE as macros.
#include <gdk-pixbuf/gdk-pixbuf.h>

namespace gtk {

GdkPixbuf* pixbufFromIcon(const win::IconImage& image);  // the caller owns the reference

}  // namespace gtk
