// krvtool picture IN.png -o OUT.pic: a picture entry, a 32-byte header with the size
// big-endian at 8 and 10, then RGB565 pixels little-endian, rows from the top.
#include <png.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "archive_builder.h"
#include "commands.h"
#include "messages.h"

namespace {

// The :: is needed: inside this namespace a plain fail would find this function and not the global
// one.
int fail(const char* what, const char* path) { return ::fail("%s '%s'", what, path); }

}  // namespace

int pictureCommand(int argc, char** argv) {
    const char* inPath = nullptr;
    const char* outPath = nullptr;
    // A second input, an unknown option or an "-o" without a value clears both names and ends the
    // loop, so the one test below reports every bad command line.
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "-o") && i + 1 < argc)
            outPath = argv[++i];
        else if (!inPath && argv[i][0] != '-')
            inPath = argv[i];
        else
            inPath = outPath = nullptr, i = argc;
    }
    if (!inPath || !outPath) {
        return usageError("picture");
    }
    // libpng's simplified interface wants the structure zeroed and its version set before the
    // first call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, inPath)) return fail("can't read PNG", inPath);
    // The header holds each side in 16 bits, hence 65535. Returning before png_image_finish_read
    // means that the reader's memory must be freed here.
    if (image.width == 0 || image.height == 0 || image.width > 65535 || image.height > 65535) {
        png_image_free(&image);
        return fail("width and height must be 1 to 65535 in", inPath);
    }
    // Parts draw 320 x 200 frames, and the player shows everything else resized.
    if (image.width != 320 || image.height != 200)
        warn(
            "'%s' is %u x %u, not 320 x 200: in a window the player scales it to the window's "
            "320 x 200; full screen it is centred in the smallest display mode that holds it, or "
            "stretched to the screen with \"Resize to fullscreen\"",
            inPath, unsigned(image.width), unsigned(image.height));
    // Makes libpng convert palette, grey or 16-bit images to three bytes a pixel. It must be set
    // before PNG_IMAGE_SIZE, which computes the buffer size from it.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means rows without padding, top row first, as the loop below expects.
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return fail("can't decode PNG", inPath);
    }
    const size_t pixels = size_t(image.width) * image.height;
    std::vector<uint8_t> out(32 + pixels * 2, 0);
    // A width of 320 is 0x0140, stored as 01 40.
    out[8] = uint8_t(image.width >> 8);
    out[9] = uint8_t(image.width);
    out[10] = uint8_t(image.height >> 8);
    out[11] = uint8_t(image.height);
    for (size_t i = 0; i < pixels; ++i) {
        const uint8_t* p = &rgb[i * 3];
        // Keeps the top 5, 6 and 5 bits. Red 255, green 128, blue 0 give 0xF800 | 0x0400 = 0xFC00,
        // stored as 00 FC.
        const uint16_t v = uint16_t((p[0] >> 3) << 11 | (p[1] >> 2) << 5 | (p[2] >> 3));
        out[32 + i * 2] = uint8_t(v);
        out[33 + i * 2] = uint8_t(v >> 8);
    }
    if (!writeWholeFile(outPath, out)) return fail("can't write", outPath);
    return 0;
}
