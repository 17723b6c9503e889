/*
 * Expands a palette-indexed icon and its separate mask into a newly allocated pixbuf with four
 * bytes to a pixel.
 */
#include "platform/gtk/icon_pixbuf.h"

namespace gtk {

using namespace win;  // the Windows-shaped stand-ins this driver implements

GdkPixbuf* pixbufFromIcon(const IconImage& image) {
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, image.width, image.height);
    guchar* rows = gdk_pixbuf_get_pixels(pixbuf);
    int stride = gdk_pixbuf_get_rowstride(pixbuf);
    // Rows are stepped by the pixbuf's own stride, which may exceed width * 4.
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            int i = y * image.width + x;
            uint32_t colour = image.palette[image.pixels[i]];
            guchar* p = rows + y * stride + x * 4;
            // Red is the high byte of the three: 0xFF8000 becomes 255, 128, 0.
            p[0] = guchar(colour >> 16);
            p[1] = guchar(colour >> 8);
            p[2] = guchar(colour);
            p[3] = image.mask[i] ? 0 : 255;
        }
    }
    return pixbuf;
}

}  // namespace gtk
