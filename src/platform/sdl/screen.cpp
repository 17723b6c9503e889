// The SDL screen: DIB pictures and full-screen surfaces as streaming textures.
#include <algorithm>

#include "platform/screenshot.h"
#include "platform/sdl/video.h"
#include "platform/sdl/view.h"
#include "platform/sharp_scale.h"

namespace sdl {

using namespace win;  // the Windows-shaped stand-ins this driver implements

namespace {

// Only ever grows. Losing the focus and being minimized each add one, so a single switch away can
// count twice.
uint32_t losses = 0;

// Takes a new picture for the window, draws it and keeps it for screenshots. A window drawn on the
// CPU gets its rows converted to top-down order here; a texture gets them as they lie, with
// v->bottomUp noting the order.
void upload(HWND hwnd, const void* pixels, int w, int h, int pitch, Uint32 format, bool bottomUp) {
    View* v = viewOf(hwnd);
    if (!v || (!v->renderer && !v->onCpu) || !pixels || w <= 0 || h <= 0) return;
    const platform::PixelLayout layout = format == SDL_PIXELFORMAT_RGB888   ? platform::PixelLayout::Xrgb8888
                                         : format == SDL_PIXELFORMAT_RGB555 ? platform::PixelLayout::Rgb555
                                                                            : platform::PixelLayout::Rgb565;
    const auto* bytes = static_cast<const uint8_t*>(pixels);
    // A bottom-up picture has its top row last in memory, so reading starts there and steps
    // backwards: 480 rows of 1280 bytes start at offset 613120 with a step of -1280.
    const uint8_t* top = bottomUp ? bytes + std::ptrdiff_t(pitch) * (h - 1) : bytes;
    const std::ptrdiff_t rowStep = bottomUp ? -std::ptrdiff_t(pitch) : pitch;
    // Must be worked out before the new size is stored below, or a change of size would go
    // unnoticed and the old texture would be reused.
    const bool newTexture = !v->picture || v->pictureW != w || v->pictureH != h || v->pictureFormat != format;
    v->pictureW = w;
    v->pictureH = h;
    if (v->onCpu) {
        platform::toXrgb(top, w, h, rowStep, layout, v->xrgb);
    } else {
        if (newTexture) {
            if (v->picture) SDL_DestroyTexture(v->picture);
            v->picture = SDL_CreateTexture(v->renderer, format, SDL_TEXTUREACCESS_STREAMING, w, h);
            v->pictureFormat = format;
        }
        // With no texture, nothing is drawn or kept; the null picture makes the next upload try to
        // create one again.
        if (!v->picture) return;
        SDL_UpdateTexture(v->picture, nullptr, pixels, pitch);
        v->bottomUp = bottomUp;
    }
    render(v);
    platform::keepShownFrame(top, w, h, rowStep, layout);
}

void desktop(int* w, int* h, int* wMm, int* hMm) {
    const SDL_DisplayMode mode = desktopMode();
    float hdpi = 0, vdpi = 0;
    // Without a believable density, 96 dots per inch is assumed: a mode 1920 wide then measures
    // 1920 * 25.4 / 96 = 508 mm.
    if (SDL_GetDisplayDPI(0, nullptr, &hdpi, &vdpi) != 0 || hdpi <= 1 || vdpi <= 1) hdpi = vdpi = 96;
    *w = mode.w;
    *h = mode.h;
    *wMm = std::max(1, int(mode.w * 25.4 / hdpi + 0.5));
    *hMm = std::max(1, int(mode.h * 25.4 / vdpi + 0.5));
}

void showDib(HWND hwnd, const void* bits, int w, int h) {
    upload(hwnd, bits, w, h, w * 2, SDL_PIXELFORMAT_RGB555, true);
}

void enterFullscreen(HWND hwnd) {
    View* v = viewOf(hwnd);
    if (!v) return;
    v->fullscreen = true;
    takeWholeScreen(v);
    render(v);
}

// The mode's numbers are ignored: a mode change just drops the old picture, and the next upload
// brings its own size. The pointer is cleared before render, which would otherwise find a
// destroyed texture.
void setVirtualMode(HWND hwnd, int, int, int) {
    View* v = viewOf(hwnd);
    if (!v || (!v->picture && v->xrgb.empty())) return;
    if (v->picture) SDL_DestroyTexture(v->picture);
    v->picture = nullptr;
    v->xrgb.clear();
    render(v);
}

// At 32 bits is555 has no say; every other depth is taken as 16 bits, 555 or 565.
void showSurface(HWND hwnd, const void* pixels, int w, int h, int pitch, int bpp, bool is555) {
    const Uint32 format = bpp == 32 ? SDL_PIXELFORMAT_RGB888
                          : is555   ? SDL_PIXELFORMAT_RGB555
                                    : SDL_PIXELFORMAT_RGB565;
    upload(hwnd, pixels, w, h, pitch, format, false);
}

// Does nothing unless the window is full screen, so a repeated call is harmless. The window goes
// back to the position held in hwnd.
void leaveFullscreen(HWND hwnd) {
    View* v = viewOf(hwnd);
    if (!v || !v->fullscreen) return;
    SDL_SetWindowFullscreen(v->window, 0);
    v->fullscreen = false;
    SDL_SetWindowPosition(v->window, hwnd->x, hwnd->y);
    applyGeometry(hwnd, v);
}

// The minimized and focusLost flags are set and cleared by the window events, so the answer
// changes only once those have been pumped.
bool ownsFullscreen(HWND hwnd) {
    View* v = viewOf(hwnd);
    return v && v->fullscreen && !v->minimized && !v->focusLost;
}

uint32_t fullscreenLosses() { return losses; }

}  // namespace

void countFullscreenLoss() { ++losses; }

const ScreenBackend screen{desktop,     showDib,         enterFullscreen, setVirtualMode,
                           showSurface, leaveFullscreen, ownsFullscreen,  fullscreenLosses};

}  // namespace sdl
