// The scalable icon beside the PNGs: a desktop loads it through gdk-pixbuf's SVG loader, and it
// is the same picture as icon 107 that the PNGs are drawn from (the same disc, the same letter,
// the same colours), seen at one size.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

// After the test headers: GLib defines TRUE and FALSE as macros.
#include <gdk-pixbuf/gdk-pixbuf.h>

namespace {

struct Look {
    double coverage = 0;  // the share of the square the icon covers
    double rgb[3] = {};   // its mean colour where it covers it
    double letter = 0;    // the share of what it covers that is the yellow letter
};

Look lookOf(GdkPixbuf* pixbuf) {
    Look look;
    const int w = gdk_pixbuf_get_width(pixbuf), h = gdk_pixbuf_get_height(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf), channels = gdk_pixbuf_get_n_channels(pixbuf);
    const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
    double covered = 0, yellow = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const guchar* p = pixels + y * stride + x * channels;
            const double a = channels == 4 ? p[3] / 255.0 : 1.0;
            covered += a;
            for (int c = 0; c < 3; ++c) look.rgb[c] += a * p[c];
            if (p[0] > 200 && p[1] > 150 && p[2] < 200) yellow += a;
        }
    look.coverage = covered / (w * h);
    for (double& c : look.rgb) c /= covered;
    look.letter = yellow / covered;
    return look;
}

GdkPixbuf* load(const std::string& path, int size) {
    GError* error = nullptr;
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file_at_size(path.c_str(), size, size, &error);
    EXPECT_NE(pixbuf, nullptr) << path << ": " << (error ? error->message : "");
    g_clear_error(&error);
    return pixbuf;
}

TEST(ScalableIcon, LoadsAndLooksLikeTheIconItStandsFor) {
    GdkPixbuf* svg = load(KORVANEL_SOURCE_DIR "/resources/korvanel.svg", 256);
    GdkPixbuf* png = load(KORVANEL_BINARY_DIR "/resources/icons/256x256/korvanel.png", 256);
    ASSERT_TRUE(svg && png);
    EXPECT_EQ(gdk_pixbuf_get_width(svg), 256);
    EXPECT_EQ(gdk_pixbuf_get_height(svg), 256);
    const Look scalable = lookOf(svg), drawn = lookOf(png);
    EXPECT_NEAR(scalable.coverage, drawn.coverage, 0.03);
    EXPECT_NEAR(scalable.letter, drawn.letter, 0.04);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(scalable.rgb[c], drawn.rgb[c], 16) << "channel " << c;
    g_object_unref(svg);
    g_object_unref(png);
}

}  // namespace
