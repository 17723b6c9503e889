/*
 * Holds a copy of the last picture shown and, on request, writes it out as a PNG. keepShownFrame
 * replaces the copy with each usable frame, so saveScreenshot asks nothing of the screen: it
 * scales the copy to 4:3, turns it into RGB, opens a fresh file and writes it. A step that fails
 * ends the save with an empty path.
 */
#include "platform/screenshot.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

#include "platform/drive_c.h"
#include "platform/new_file.h"
#include "platform/picture.h"
#include "platform/user_dirs.h"

namespace platform {

namespace {

Picture kept;

std::string screenshotDir() {
    std::string pictures = picturesDir();
    return pictures.empty() ? driveCDir() : pictures + "/Korvanel";
}

// korvanel-YYYYMMDD-HHMMSS.png, with -2, -3 ... for more than one a second: a new file,
// never one of those names that is there already, not even a dangling link.
Created freshFile(int dirFd, std::string& name) {
    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    Created c;
    for (int n = 1; n < 10000; ++n) {
        name = std::string("korvanel-") + stamp + (n > 1 ? "-" + std::to_string(n) : "") + ".png";
        c = createFileAt(dirFd, name, IfThere::Refuse);
        // Only a taken name earns another try; any other failure leaves the loop at once, with its
        // error in c for the caller to print.
        if (!c.taken) break;
    }
    return c;
}

}  // namespace

void keepShownFrame(const uint8_t* pixels, int width, int height, std::ptrdiff_t rowStep,
                    PixelLayout layout) {
    // A refused frame leaves the former picture in place. The check also keeps the width positive,
    // without which the loop in screenshotSize would not end.
    if (!pixels || width <= 0 || height <= 0) return;
    packPicture(kept, pixels, width, height, rowStep, layout);
}

void forgetShownFrame() { kept = Picture{}; }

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
        // The source row, rounded down. Dividing before multiplying by the row's bytes keeps the
        // offset at a row's start: with 200 rows shown as 480, y = 479 gives 479 * 200 / 480 =
        // 199, the last row.
        const uint8_t* row =
            &kept.bytes[size_t(y) * size_t(kept.height) / size_t(h) * size_t(kept.width) * bpp];
        for (int x = 0; x < w; ++x) {
            uint32_t p = 0;
            std::memcpy(&p, row + size_t(x) * size_t(kept.width) / size_t(w) * bpp, size_t(bpp));
            toRgb(p, kept.layout, &rgb[(size_t(y) * w + x) * 3]);
        }
    }
    std::string dir = screenshotDir();
    if (dir.empty()) {
        std::fprintf(stderr, "korvanel: %s\n", noDriveC("no screenshot was saved").c_str());
        return "";
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::string why, name;
    const int dirFd = openDirectory(dir, why);
    // A directory that can't be opened becomes a failed Created, so the one check below reports
    // both kinds of failure.
    Created c = dirFd >= 0 ? freshFile(dirFd, name) : Created{-1, false, why};
    if (dirFd >= 0) ::close(dirFd);
    const std::string path = dir + "/" + name;
    if (c.fd < 0) {
        std::fprintf(stderr, "korvanel: can't save a screenshot in %s: %s\n", dir.c_str(), c.error.c_str());
        return "";
    }
    if (!writePngTo(c.fd, path, rgb.data(), w, h)) return "";
    std::fprintf(stderr, "korvanel: screenshot saved as %s\n", path.c_str());
    return path;
}

}  // namespace platform
