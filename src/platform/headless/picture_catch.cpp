/*
 * Puts its own sink behind the headless screen's two picture calls, so that DIBs and surfaces both
 * end up in keep(). That packs each picture into kept until one has a second colour, then asks the
 * program to quit.
 */
#include "platform/headless/picture_catch.h"

#include <algorithm>
#include <cstring>

#include "platform/headless/picture_screen.h"
#include "platform/headless/video.h"
#include "platform/win/messages.h"

namespace headless {

namespace {

platform::Picture kept;
bool caught = false;

// Compares every pixel with the first and stops at the first difference; an empty or one-pixel
// picture counts as one colour.
bool oneColour(const platform::Picture& picture) {
    const size_t step = size_t(platform::bytesPerPixel(picture.layout));
    const uint8_t* first = picture.bytes.data();
    // XRGB's unused byte may hold anything.
    const size_t compared = picture.layout == platform::PixelLayout::Xrgb8888 ? 3 : step;
    for (size_t at = step; at + step <= picture.bytes.size(); at += step)
        if (std::memcmp(first, first + at, compared) != 0) return false;
    return true;
}

void keep(const uint8_t* top, int width, int height, std::ptrdiff_t rowStep, platform::PixelLayout layout) {
    // Once caught, the picture stays and no second quit message is posted until
    // forgetCaughtPicture().
    if (caught) return;
    // Packed before the colour test, so a flat picture is still there to fall back on.
    platform::packPicture(kept, top, width, height, rowStep, layout);
    if (oneColour(kept)) return;
    caught = true;
    win::PostQuitMessage(0);
}

const win::ScreenBackend catchingScreen{screen.desktop,        showDibTo<keep>,        screen.enterFullscreen,
                                        screen.setVirtualMode, showSurfaceTo<keep>,    screen.leaveFullscreen,
                                        screen.ownsFullscreen, screen.fullscreenLosses};

}  // namespace

const win::VideoBackend catchingVideo{nullptr, &windows, &catchingScreen, nullptr};

const platform::Picture* caughtPicture() { return kept.bytes.empty() ? nullptr : &kept; }
bool pictureCaught() { return caught; }

void forgetCaughtPicture() {
    kept = platform::Picture{};
    caught = false;
}

}  // namespace headless
