#include "platform/gtk/message_box.h"

#include "platform/gtk/backend.h"
#include "platform/gtk/session.h"
#include "platform/win/message_box.h"

// GTK after our headers: GLib defines TRUE and FALSE as macros.
#include <gtk/gtk.h>

namespace win {

void gtkShowMessage(HWND owner, const std::string& caption, const std::string& text, bool error) {
    GtkWidget* box = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL,
                                            error ? GTK_MESSAGE_ERROR : GTK_MESSAGE_WARNING,
                                            GTK_BUTTONS_OK, "%s", text.c_str());
    gtk_window_set_title(GTK_WINDOW(box), caption.c_str());
    gtk_window_set_position(GTK_WINDOW(box), GTK_WIN_POS_CENTER);
    // An error must not hide behind a run's full-screen window.
    if (error) gtk_window_set_keep_above(GTK_WINDOW(box), TRUE);
    if (owner) gtkSetOwner(box, owner);
    gtkPresent(box);
    gtk_dialog_run(GTK_DIALOG(box));
    gtk_widget_destroy(box);
    gtkFlushEvents();
}

int gtkMessageBox(HWND owner, const char* text, const char* caption, UINT) {
    std::string body = text ? text : "";
    while (!body.empty() && body.back() == '\n') body.pop_back();
    gtkShowMessage(owner, caption ? caption : "", body, true);
    return IDOK;
}

}  // namespace win
