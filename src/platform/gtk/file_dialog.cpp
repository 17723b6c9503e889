
/*
 * Runs the modal file chooser and reports the file picked in it. The request's filters become GTK
 * filters whose callback passes names on to filterMatches, so the pattern rules stay outside GTK.
 * The chooser is pointed at the request's starting file before it is shown, and its answer is read
 * before it is destroyed. Notices go through the shared message box instead.
 */
#include <cstdlib>

#include "platform/gtk/backend.h"
#include "platform/gtk/message_box.h"
#include "platform/gtk/session.h"

// GTK after our headers: GLib defines TRUE and FALSE as macros.
#include <gtk/gtk.h>

namespace gtk {

using namespace win;  // the Windows-shaped stand-ins this driver implements

namespace {

// GTK calls this with a filter's pattern string as the user data. The display name is preferred,
// the path is the fallback, and only what follows the last slash is matched: /music/a.xm is tested
// as a.xm.
gboolean matchFilter(const GtkFileFilterInfo* info, gpointer patterns) {
    const char* name = info->display_name ? info->display_name : info->filename;
    if (!name) return FALSE;
    std::string base = name;
    size_t slash = base.rfind('/');
    if (slash != std::string::npos) base = base.substr(slash + 1);
    return filterMatches(*static_cast<const std::string*>(patterns), base);
}

// Opens in the folder of the file the dialog starts with, that file selected when it is there.
void startFrom(GtkFileChooser* chooser, const std::string& start) {
    if (start.empty()) return;
    char* folder = g_path_get_dirname(start.c_str());
    char* absoluteFolder = realpath(folder, nullptr);  // the chooser wants it absolute
    // realpath gives null for a path that does not exist, so a missing file still opens its
    // folder, with nothing selected.
    char* absolute = realpath(start.c_str(), nullptr);
    if (absoluteFolder && g_file_test(absoluteFolder, G_FILE_TEST_IS_DIR))
        gtk_file_chooser_set_current_folder(chooser, absoluteFolder);
    if (absolute && g_file_test(absolute, G_FILE_TEST_IS_REGULAR))
        gtk_file_chooser_select_filename(chooser, absolute);
    free(absolute);
    free(absoluteFolder);
    g_free(folder);
}

}  // namespace

bool gtkOpenFile(const FileRequest& request, std::string& typed) {
    GtkWidget* chooser = gtk_file_chooser_dialog_new(
        request.title.c_str(), nullptr, GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel", GTK_RESPONSE_CANCEL, "_Open",
        GTK_RESPONSE_ACCEPT, nullptr);
    gtk_window_set_modal(GTK_WINDOW(chooser), TRUE);
    gtk_window_set_default_size(GTK_WINDOW(chooser), 720, 480);
    if (request.owner) gtkSetOwner(chooser, request.owner);
    gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(chooser), TRUE);
    for (size_t i = 0; i < request.filters.size(); ++i) {
        GtkFileFilter* filter = gtk_file_filter_new();
        gtk_file_filter_set_name(filter, request.filters[i].first.c_str());
        // The filter keeps a bare pointer into the request, which holds because the chooser is
        // destroyed before this function returns.
        gtk_file_filter_add_custom(
            filter, GtkFileFilterFlags(GTK_FILE_FILTER_FILENAME | GTK_FILE_FILTER_DISPLAY_NAME), matchFilter,
            const_cast<std::string*>(&request.filters[i].second), nullptr);
        gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(chooser), filter);
        if (i == request.filterIndex) gtk_file_chooser_set_filter(GTK_FILE_CHOOSER(chooser), filter);
    }
    startFrom(GTK_FILE_CHOOSER(chooser), request.start);
    gtkPresent(chooser);
    bool accepted = gtk_dialog_run(GTK_DIALOG(chooser)) == GTK_RESPONSE_ACCEPT;
    if (accepted) {
        char* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser));
        // Accepting without a local filename counts as cancelled, and typed keeps what it had.
        accepted = name != nullptr;
        if (name) typed = name;
        g_free(name);
    }
    gtk_widget_destroy(chooser);
    gtkFlushEvents();
    return accepted;
}

void gtkFileNotice(const FileRequest& request, const std::string& text) {
    gtkShowMessage(request.owner, request.title, text, false);
}

}  // namespace gtk
