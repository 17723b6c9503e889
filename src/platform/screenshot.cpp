/*
 * Holds a packed copy of the last picture shown and turns it into a PNG on request. Each accepted
 * frame replaces the copy; saving scales it by nearest neighbour to the size screenshotSize gives,
 * converts it to RGB and writes it under an unused name. The copy is shared without a lock, so
 * these calls must not overlap.
 */
#include "platform/screenshot.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

#include "platform/drive_c.h"
#include "platform/picture.h"
#include "platform/user_dirs.h"

namespace platform {

namespace {

Picture kept;

std::string screenshotDir() {
    std::string pictures = picturesDir();
    return pictures.empty() ? driveCDir() : pictures + "/Korvanel";
}

// korvanel-YYYYMMDD-HHMMSS.png, with -2, -3 ... for more than one a second.
std::string freshName(const std::string& dir) {
    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string path = dir + "/korvanel-" + stamp + ".png";
    for (int n = 2; std::filesystem::exists(path); ++n)
        path = dir + "/korvanel-" + stamp + "-" + std::to_string(n) + ".png";
    return path;
}

}  // namespace

void keepShownFrame(const uint8_t* pixels, int width, int height, std::ptrdiff_t rowStep,
                    PixelLayout layout) {
    if (!pixels || width <= 0 || height <= 0) return;
    packPicture(kept, pixels, width, height, rowStep, layout);
}

void forgetShownFrame() { kept = Picture{}; }

// Adds the width to itself until it reaches 640: 320 gives 640x480, 512 gives 1024x768. The width
// must be above zero, or the loop never ends.
void screenshotSize(int width, int height, int* outWidth, int* outHeight) {
    int w = width;
    while (w < 640) w += width;
    *outWidth = w;
    *outHeight = w * 3 / 4;
    (void)height;
}

std::string saveScreenshot() {
    if (kept.bytes.empty()) {
        std::fputs("korvanel: no picture is shown yet, so no screenshot was saved\n", stderr);
        return "";
    }
    int w = 0, h = 0;
    screenshotSize(kept.width, kept.height, &w, &h);
    const int bpp = bytesPerPixel(kept.layout);
    std::vector<uint8_t> rgb(size_t(w) * size_t(h) * 3);
    for (int y = 0; y < h; ++y) {
        // Dividing before multiplying by the row size keeps the offset on a row start: row 479 of
        // 480, taken from 200 rows, reads row 199.
        const uint8_t* row =
            &kept.bytes[size_t(y) * size_t(kept.height) / size_t(h) * size_t(kept.width) * bpp];
        for (int x = 0; x < w; ++x) {
            uint32_t p = 0;
            std::memcpy(&p, row + size_t(x) * size_t(kept.width) / size_t(w) * bpp, size_t(bpp));
            toRgb(p, kept.layout, &rgb[(size_t(y) * w + x) * 3]);
        }
    }
    std::string dir = screenshotDir();
    std::error_code ec;
    // With ec this does not throw; a directory that could not be made shows up as writePng
    // failing.
    std::filesystem::create_directories(dir, ec);
    std::string path = freshName(dir);
    if (!writePng(path, rgb.data(), w, h)) return "";
    std::fprintf(stderr, "korvanel: screenshot saved as %s\n", path.c_str());
    return path;
}

}  // namespace platform
