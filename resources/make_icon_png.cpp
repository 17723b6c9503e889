// Writes the 256-colour image of the program's icon as a PNG for the desktop.
#include <cstdio>

#include "platform/gtk/icon_pixbuf.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: korvanel-icon-png OUTPUT.png\n");
        return 2;
    }
    const win::IconGroup* group = win::findIconGroup(win::kProgramIcon);
    GdkPixbuf* pixbuf = win::pixbufFromIcon(group->images[group->imageCount - 1]);
    GError* error = nullptr;
    bool saved = gdk_pixbuf_save(pixbuf, argv[1], "png", &error, nullptr);
    if (!saved) std::fprintf(stderr, "korvanel-icon-png: %s\n", error->message);
    g_clear_error(&error);
    g_object_unref(pixbuf);
    return saved ? 0 : 1;
}
