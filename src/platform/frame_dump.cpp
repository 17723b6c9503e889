/*
 * Converts pictures to 8-bit RGB and writes them as PNG files with libpng. dumpFrame opens the
 * directory at the first frame, checks the room on the disk, converts the rows and hands the new
 * file's descriptor to writePngTo, which closes it. The frame number, the directory and the
 * failure flag last as long as the process; once the flag is set, no later frame is tried.
 */
#include "platform/frame_dump.h"

#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/disk_room.h"
#include "platform/new_file.h"
#include "platform/options.h"

namespace platform {

namespace {
int64_t frameNumber = 0;
int dirFd = -1;
bool failed = false;

// The dump's directory, created and opened once: the frames go where it was when the run
// began, and whatever is put in its place by name later changes nothing.
bool openDumpDir(const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::string why;
    dirFd = openDirectory(dir, why);
    if (dirFd < 0)
        std::fprintf(stderr, "korvanel: can't dump frames into %s: %s\n", dir.c_str(), why.c_str());
    return dirFd >= 0;
}
}  // namespace

// The shifts leave the bits of higher channels in place, since widen masks them off. In Rgb565,
// 0xF81F gives the channels 31, 0 and 31, which widen to 255, 0 and 255.
void toRgb(uint32_t p, PixelLayout layout, uint8_t out[3]) {
    switch (layout) {
        case PixelLayout::Rgb565:
            out[0] = widen(p >> 11, 5);
            out[1] = widen(p >> 5, 6);
            out[2] = widen(p, 5);
            break;
        case PixelLayout::Rgb555:
            out[0] = widen(p >> 10, 5);
            out[1] = widen(p >> 5, 5);
            out[2] = widen(p, 5);
            break;
        case PixelLayout::Xrgb8888:
            out[0] = uint8_t(p >> 16);
            out[1] = uint8_t(p >> 8);
            out[2] = uint8_t(p);
            break;
    }
}

bool writePng(const std::string& path, const uint8_t* rgb, int width, int height) {
    Created c = createFile(path, IfThere::Replace);
    if (c.fd < 0) {
        std::fprintf(stderr, "korvanel: can't write %s: %s\n", path.c_str(), c.error.c_str());
        return false;
    }
    return writePngTo(c.fd, path, rgb, width, height);
}

bool writePngTo(int fd, const std::string& path, const uint8_t* rgb, int width, int height) {
    // From here on the stream owns fd, and fclose closes it; only when fdopen fails must fd be
    // closed by hand.
    FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        std::fprintf(stderr, "korvanel: can't write %s: %s\n", path.c_str(), std::strerror(errno));
        ::close(fd);
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = png && info;
    // An error in the libpng calls below jumps back here with a nonzero result, so the cleanup
    // after them still runs.
    if (ok && setjmp(png_jmpbuf(png)))
        ok = false;
    else if (ok) {
        png_init_io(png, file);
        // Level 1 is zlib's fastest compression, at the price of larger files.
        png_set_compression_level(png, 1);
        png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < height; ++y)
            png_write_row(png, const_cast<png_bytep>(rgb + std::ptrdiff_t(y) * width * 3));
        png_write_end(png, nullptr);
    }
    // Also reached when one of the structs could not be made, hence the null checks.
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    // fclose writes out what is still buffered, so a full disk may show up only here.
    if (std::fclose(file) != 0) ok = false;
    if (!ok) std::fprintf(stderr, "korvanel: can't write %s\n", path.c_str());
    return ok;
}

void dumpFrame(const uint8_t* pixels, int width, int height, std::ptrdiff_t rowStep, PixelLayout layout) {
    const std::string& dir = options.dumpFramesDir;
    if (dir.empty() || failed || !pixels || width <= 0 || height <= 0) return;
    // One failure (a full disk, a missing directory) would repeat for every frame.
    if (dirFd < 0 && !openDumpDir(dir)) {
        failed = true;
        return;
    }
    char name[32];
    // Six digits are the least, not the most: frame 1000000 gets seven.
    std::snprintf(name, sizeof name, "%06lld.png", static_cast<long long>(frameNumber));
    // Checked before the file is created, so stopping here leaves no partial frame behind.
    if (std::string low = diskRoomShort(dirFd); !low.empty()) {
        std::fprintf(stderr, "korvanel: frame dumps stopped before %s/%s: %s\n", dir.c_str(), name,
                     low.c_str());
        failed = true;
        return;
    }
    const int pixelBytes = bytesPerPixel(layout);
    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    uint8_t* out = rgb.data();
    for (int y = 0; y < height; ++y) {
        // A negative rowStep walks down through memory: with -1280, row 2 starts 2560 bytes before
        // pixels.
        const uint8_t* row = pixels + rowStep * y;
        for (int x = 0; x < width; ++x, out += 3) {
            uint32_t p = 0;
            // memcpy copes with rows at odd addresses, and on little-endian x86 a 2-byte pixel
            // lands in the low half of p, the rest staying zero.
            std::memcpy(&p, row + x * pixelBytes, size_t(pixelBytes));
            toRgb(p, layout, out);
        }
    }
    ++frameNumber;
    const std::string path = dir + "/" + name;
    Created c = createFileAt(dirFd, name, IfThere::Replace);
    if (c.fd < 0) std::fprintf(stderr, "korvanel: can't write %s: %s\n", path.c_str(), c.error.c_str());
    const bool written = c.fd >= 0 && writePngTo(c.fd, path, rgb.data(), width, height);
    if (c.fd >= 0 && !written) ::unlinkat(dirFd, name, 0);  // half a picture is no frame
    if (!written) failed = true;
}

}  // namespace platform
