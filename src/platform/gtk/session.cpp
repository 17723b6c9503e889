#include "platform/gtk/session.h"

#include <cstdio>

#include "platform/desktop_name.h"
#include "platform/gtk/icon_pixbuf.h"
#include "platform/win/dialog_internal.h"

// GTK after our headers: GLib defines TRUE and FALSE as macros.
#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

namespace gtk {

using namespace win;  // the Windows-shaped stand-ins this driver implements

namespace {
enum class State { NotTried, Ready, Failed };
// Leaves NotTried once, so a failed start is neither repeated nor reported again.
State state = State::NotTried;
}  // namespace

bool gtkSessionReady() {
    if (state == State::NotTried) {
        g_set_prgname(platform::kDesktopName);  // the Wayland app id
        state = gtk_init_check(nullptr, nullptr) ? State::Ready : State::Failed;
        if (state == State::Ready) {
            // One class for the dialogs and the run's window (SDL's), as the desktop entry's
            // StartupWMClass names it; GTK's start sets it capitalised, so it comes after.
            gdk_set_program_class(platform::kDesktopName);
            // The program's icon for every dialog, as the window class shows it for the run.
            const IconGroup* icon = findIconGroup(kProgramIcon);
            GdkPixbuf* pixbuf = pixbufFromIcon(icon->images[icon->imageCount - 1]);
            gtk_window_set_default_icon(pixbuf);
            g_object_unref(pixbuf);
        }
        if (state == State::Failed)
            std::fprintf(stderr,
                         "korvanel: GTK cannot open a display, so dialogs can't be shown and count "
                         "as cancelled (--run plays an archive without them)\n");
    }
    return state == State::Ready;
}

void gtkFlushEvents() {
    if (state != State::Ready) return;
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    gdk_display_flush(gdk_display_get_default());
}

namespace {
// The X server's present time, which makes a focus request newer than earlier focus changes;
// GDK_CURRENT_TIME where there is no X11 window to ask.
guint32 serverTime(GtkWidget* widget) {
#ifdef GDK_WINDOWING_X11
    GdkWindow* gdkWindow = gtk_widget_get_window(widget);
    if (gdkWindow && GDK_IS_X11_WINDOW(gdkWindow)) return gdk_x11_get_server_time(gdkWindow);
#endif
    (void)widget;
    return GDK_CURRENT_TIME;
}

// X only lets a window have the focus once it is on screen.
gboolean focusWhenMapped(GtkWidget* widget, GdkEvent*, gpointer) {
    gdk_window_focus(gtk_widget_get_window(widget), serverTime(widget));
    // FALSE lets the other handlers of the event run too.
    return FALSE;
}
}  // namespace

void gtkPresent(void* window) {
    GtkWidget* widget = GTK_WIDGET(window);
    // Creates the GdkWindow before the window is shown, so that serverTime below has one to ask.
    gtk_widget_realize(widget);
    // The data entry marks a widget whose handler is connected, so presenting it twice does not
    // connect it twice.
    if (!g_object_get_data(G_OBJECT(widget), "korvanel-focus-on-map")) {
        g_object_set_data(G_OBJECT(widget), "korvanel-focus-on-map", widget);
        g_signal_connect(widget, "map-event", G_CALLBACK(focusWhenMapped), nullptr);
    }
    gtk_window_present_with_time(GTK_WINDOW(widget), serverTime(widget));
}

void* gtkWindowOf(HWND owner) {
    Dialog* dialog = dialogFromHandle(owner);
    return dialog ? dialog->widget : nullptr;
}

void gtkSetOwner(void* window, HWND owner) {
    GtkWindow* gtkWindow = GTK_WINDOW(window);
    // An owner that is a GTK dialog is linked through GTK; otherwise its native X11 window is
    // wrapped below.
    if (void* parent = gtkWindowOf(owner)) {
        gtk_window_set_transient_for(gtkWindow, GTK_WINDOW(parent));
        return;
    }
    uintptr_t native = nativeWindowOf(owner);
    GdkDisplay* display = gdk_display_get_default();
    if (!native || !GDK_IS_X11_DISPLAY(display)) return;
    GdkWindow* foreign = gdk_x11_window_foreign_new_for_display(display, ::Window(native));
    if (!foreign) return;
    // An unrealized widget has no GdkWindow to make transient.
    gtk_widget_realize(GTK_WIDGET(gtkWindow));
    gdk_window_set_transient_for(gtk_widget_get_window(GTK_WIDGET(gtkWindow)), foreign);
    g_object_unref(foreign);
}

}  // namespace gtk
