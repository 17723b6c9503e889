// The recording's screen: what the window or the full-screen display would show becomes
// the video's picture from the next frame on. Nothing is shown anywhere.
#include <cstring>

#include "platform/headless/video.h"
#include "platform/recorded_time.h"
#include "platform/recorder/recorder.h"

namespace recorder {

using namespace platform;  // the platform's stand-ins this driver implements

namespace {

void present(const void* pixels, int width, int height, std::ptrdiff_t rowStep, PixelLayout layout) {
    if (!pixels || width <= 0 || height <= 0) return;
    auto picture = std::make_shared<Picture>();
    packPicture(*picture, static_cast<const uint8_t*>(pixels), width, height, rowStep, layout);
    recorded::present(std::move(picture));
}

void showDib(win::HWND, const void* bits, int width, int height) {
    // Bottom-up RGB555: the top row is the last one in memory.
    const std::ptrdiff_t stride = std::ptrdiff_t(width) * 2;
    if (!bits || width <= 0 || height <= 0) return;
    present(static_cast<const uint8_t*>(bits) + stride * (height - 1), width, height, -stride,
            PixelLayout::Rgb555);
}

void showSurface(win::HWND, const void* pixels, int width, int height, int pitch, int bpp, bool is555) {
    if (bpp == 32)
        present(pixels, width, height, pitch, PixelLayout::Xrgb8888);
    else if (bpp == 16)
        present(pixels, width, height, pitch, is555 ? PixelLayout::Rgb555 : PixelLayout::Rgb565);
}

uint32_t neverLost() { return 0; }

// The rest is the headless screen's: its desktop, so that a recorded run sets the same
// modes, and a full screen that is always ours.
const win::ScreenBackend& headless = headless::screen;
const win::ScreenBackend screen{headless.desktop,        showDib,     headless.enterFullscreen,
                                headless.setVirtualMode, showSurface, headless.leaveFullscreen,
                                headless.ownsFullscreen, neverLost};

}  // namespace

const win::VideoBackend recordedVideo{nullptr, &headless::windows, &screen, &recordedEvents};

}  // namespace recorder
