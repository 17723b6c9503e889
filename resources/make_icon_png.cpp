// Writes the program's icon for the desktop, DIR/NxN/korvanel.png at each size a desktop
// asks for, from its 256-colour image: whole multiples of it stay sharp, the other sizes
// are scaled smoothly from the nearest sharp one above them.
#include <sys/stat.h>
#include <cstdio>
#include <string>

#include "platform/gtk/icon_pixbuf.h"

namespace {
const int kSizes[] = {16, 24, 32, 48, 64, 128, 256};
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: korvanel-icon-png OUTPUT-DIR\n");
        return 2;
    }
    const win::IconGroup* group = win::findIconGroup(win::kProgramIcon);
    const win::IconImage& image = group->images[group->imageCount - 1];
    GdkPixbuf* original = gtk::pixbufFromIcon(image);
    bool saved = true;
    for (int size : kSizes) {
        int sharp = (size + image.width - 1) / image.width * image.width;
        GdkPixbuf* large = gdk_pixbuf_scale_simple(original, sharp, sharp, GDK_INTERP_NEAREST);
        GdkPixbuf* icon = size == sharp ? g_object_ref(large)
                                        : gdk_pixbuf_scale_simple(large, size, size, GDK_INTERP_HYPER);
        std::string dir = std::string(argv[1]) + "/" + std::to_string(size) + "x" + std::to_string(size);
        mkdir(argv[1], 0755);
        mkdir(dir.c_str(), 0755);
        GError* error = nullptr;
        if (!gdk_pixbuf_save(icon, (dir + "/korvanel.png").c_str(), "png", &error, nullptr)) {
            std::fprintf(stderr, "korvanel-icon-png: %s\n", error->message);
            saved = false;
        }
        g_clear_error(&error);
        g_object_unref(icon);
        g_object_unref(large);
    }
    g_object_unref(original);
    return saved ? 0 : 1;
}
