#include "platform/gtk/message_box.h"

#include <algorithm>

#include "platform/gtk/backend.h"
#include "platform/gtk/session.h"
#include "platform/win/message_box.h"

// GTK after our headers: GLib defines TRUE and FALSE as macros.
#include <gtk/gtk.h>

namespace gtk {

using namespace win;  // the Windows-shaped stand-ins this driver implements

namespace {

// As wide as the longest line, up to a width that still reads well; longer lines wrap.
void fitText(GtkWidget* box, const std::string& text) {
    int longest = 0;
    for (size_t begin = 0; begin <= text.size();) {
        size_t end = text.find('\n', begin);
        if (end == std::string::npos) end = text.size();
        longest = std::max(longest, int(g_utf8_strlen(text.c_str() + begin, gssize(end - begin))));
        begin = end + 1;
    }
    GList* children = gtk_container_get_children(
        GTK_CONTAINER(gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(box))));
    for (GList* c = children; c; c = c->next)
        if (GTK_IS_LABEL(c->data)) gtk_label_set_max_width_chars(GTK_LABEL(c->data), std::min(longest, 100));
    g_list_free(children);
}

}  // namespace

void gtkShowMessage(HWND owner, const std::string& caption, const std::string& text, bool error) {
    GtkWidget* box = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL,
                                            error ? GTK_MESSAGE_ERROR : GTK_MESSAGE_WARNING, GTK_BUTTONS_OK,
                                            "%s", text.c_str());
    gtk_window_set_title(GTK_WINDOW(box), caption.c_str());
    // GTK 3 shows no icon in a message dialog unless it is given one.
    GtkWidget* icon = gtk_image_new_from_icon_name(error ? "dialog-error" : "dialog-warning",
                                                   GTK_ICON_SIZE_DIALOG);
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_message_dialog_set_image(GTK_MESSAGE_DIALOG(box), icon);
    G_GNUC_END_IGNORE_DEPRECATIONS
    gtk_widget_show(icon);
    fitText(box, text);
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

}  // namespace gtk
