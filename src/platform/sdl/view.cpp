/*
 * Draws the picture of an SDL window with the overlay on top, and moves a window between its own
 * size and the whole desktop. The render function picks the path from the View: pixels scaled
 * straight into the window's surface, a two-pass sharp scale when the screen is filled, or a plain
 * stretched copy. The View hangs on the window's backend pointer, and windowsById leads from SDL's
 * ids back to our windows. Sizing and drawing both ask fillsScreen, so its flags must be set
 * before either runs.
 */
#include "platform/sdl/view.h"

#include <algorithm>
#include <cstring>

#include "platform/options.h"
#include "platform/overlay.h"
#include "platform/picture_fit.h"
#include "platform/sharp_scale.h"

namespace sdl {

using namespace win;  // the Windows-shaped stand-ins this driver implements

// The map only refers to windows and does not own them; an entry has to go before its window does,
// since renderAll walks them all.
std::map<Uint32, HWND>& windowsById() {
    static std::map<Uint32, HWND> windows;
    return windows;
}

// Null for a null or dead handle and for a window whose SDL window could not be made, so callers
// test the result instead of the handle.
View* viewOf(HWND hwnd) { return hwnd && isWindow(hwnd) ? static_cast<View*>(hwnd->backend) : nullptr; }

HWND windowOf(Uint32 id) {
    auto it = windowsById().find(id);
    if (it != windowsById().end()) return it->second;
    // With exactly one window an unknown id can only mean that one; with none or several there is
    // no way to choose, so the answer is null.
    return windowsById().size() == 1 ? windowsById().begin()->second : nullptr;
}

void applyGeometry(HWND hwnd, View* v) {
    // While the screen is filled the size is the desktop's, and a change of our window must not
    // shrink it. toggleWholeScreen calls this again on the way back.
    if (fillsScreen(v)) return;
    int scale = 1;
    // Popups stay at factor 1. For others a positive option wins over the automatic factor: 640 x
    // 480 with windowScale 2 opens as 1280 x 960.
    if (!(hwnd->style & WS_POPUP))
        scale = platform::options.windowScale > 0
                    ? platform::options.windowScale
                    : platform::automaticWindowScale(hwnd->height, desktopMode().h);
    SDL_SetWindowSize(v->window, std::max(1, hwnd->width) * scale, std::max(1, hwnd->height) * scale);
}

namespace {

SDL_Rect fitted(int outW, int outH, int w, int h) {
    const platform::Placement p = platform::fitPicture(outW, outH, w, h, platform::options.aspect);
    return {p.x, p.y, p.width, p.height};
}

// Whole-pixel upscale with nearest first, then only the last fraction smoothed, so that
// every source column is equally wide.
void renderSharp(View* v) {
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(v->renderer, &outW, &outH);
    SDL_Rect dest = fitted(outW, outH, v->pictureW, v->pictureH);
    // Rounded down, so the first pass does not overshoot: 640 x 480 shown at 1440 x 1080 gives 2
    // and 2, an intermediate of 1280 x 960, and the rest is smoothed. A destination smaller than
    // the picture would give 0, hence the floor of 1. The picture's sides must not be zero.
    const int kx = std::max(1, dest.w / v->pictureW), ky = std::max(1, dest.h / v->pictureH);
    SDL_SetTextureScaleMode(v->picture, SDL_ScaleModeNearest);
    SDL_Texture* shown = v->picture;
    // A bottom-up DIB is turned the right way up by the first copy, whichever it is.
    SDL_RendererFlip flip = v->bottomUp ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
    const bool whole = dest.w == v->pictureW * kx && dest.h == v->pictureH * ky;
    // A whole factor is nearest scaling straight to the screen, in one pass.
    if (!whole && (kx > 1 || ky > 1) && SDL_RenderTargetSupported(v->renderer)) {
        const int sw = v->pictureW * kx, sh = v->pictureH * ky;
        // The intermediate texture is kept between frames and made anew only when its size changes
        // or an earlier creation failed.
        if (!v->sharp || v->sharpW != sw || v->sharpH != sh) {
            if (v->sharp) SDL_DestroyTexture(v->sharp);
            v->sharp = SDL_CreateTexture(v->renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, sw,
                                         sh);
            v->sharpW = sw;
            v->sharpH = sh;
        }
        // If the target can't be made or set, shown and flip keep their values and the picture is
        // smoothed straight to the screen in one pass.
        if (v->sharp && SDL_SetRenderTarget(v->renderer, v->sharp) == 0) {
            SDL_RenderCopyEx(v->renderer, v->picture, nullptr, nullptr, 0, nullptr, flip);
            // Back to the window before the clear and the last copy, which would otherwise land in
            // the intermediate texture.
            SDL_SetRenderTarget(v->renderer, nullptr);
            shown = v->sharp;
            // The first pass has already turned the picture; flipping again would put it upside
            // down.
            flip = SDL_FLIP_NONE;
        }
    }
    SDL_SetTextureScaleMode(shown, whole ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    SDL_SetRenderDrawColor(v->renderer, 0, 0, 0, 255);
    SDL_RenderClear(v->renderer);
    SDL_RenderCopyEx(v->renderer, shown, nullptr, &dest, 0, nullptr, flip);
}

// Mesa's rasterizers on the CPU: llvmpipe, softpipe, and the older swrast.
bool drawsOnCpu(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
    if (info.flags & SDL_RENDERER_SOFTWARE) return true;
    if (std::strncmp(info.name, "opengl", 6) != 0) return false;  // opengl and opengles2
    using GetString = const unsigned char* (*)(unsigned);
    // Looked up through SDL, so nothing here links against OpenGL. The string describes the
    // current context, that of the renderer just made.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned kGlRenderer = 0x1F01;
    const auto* name = getString ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
    return name && (std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe") ||
                    std::strstr(name, "Software Rasterizer") || std::strstr(name, "swrast"));
}

void renderOnCpu(View* v) {
    // Fetched for each frame, because SDL replaces the surface when the window's size changes. It
    // belongs to the window and is not freed here.
    SDL_Surface* surface = SDL_GetWindowSurface(v->window);
    if (!surface || surface->w <= 0 || surface->h <= 0) return;
    auto* out = static_cast<uint32_t*>(surface->pixels);
    // SDL counts the pitch in bytes, the scaler in pixels of four bytes.
    const int pitch = surface->pitch / 4;
    // Without a picture an empty place rectangle leaves the whole surface black.
    if (v->xrgb.empty()) {
        platform::sharpScale(nullptr, 0, 0, out, surface->w, surface->h, pitch, {0, 0, 0, 0});
    } else {
        // A window shows the picture on all of it, as the renderer's copy does.
        const platform::Placement place = fillsScreen(v)
                                              ? platform::fitPicture(surface->w, surface->h, v->pictureW,
                                                                     v->pictureH, platform::options.aspect)
                                              : platform::Placement{0, 0, surface->w, surface->h};
        platform::sharpScale(v->xrgb.data(), v->pictureW, v->pictureH, out, surface->w, surface->h, pitch,
                             place);
    }
    if (platform::overlayShown) platform::blendOverlay(out, surface->w, surface->h, pitch);
    SDL_UpdateWindowSurface(v->window);
}

// Over whatever the renderer drew, at the output's own pixels, so it reads alike at every
// window scale and full screen.
void renderOverlay(View* v) {
    const platform::OverlayPanel panel = platform::overlayPanel();
    if (panel.pixels.empty()) return;
    // A panel of the same size reuses its texture and only uploads new pixels. After a failed
    // creation the pointer is null, so the next frame tries again.
    if (!v->overlay || v->overlayW != panel.width || v->overlayH != panel.height) {
        if (v->overlay) SDL_DestroyTexture(v->overlay);
        v->overlay = SDL_CreateTexture(v->renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                       panel.width, panel.height);
        v->overlayW = panel.width;
        v->overlayH = panel.height;
        if (!v->overlay) return;
        SDL_SetTextureBlendMode(v->overlay, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(v->overlay, SDL_ScaleModeNearest);
    }
    SDL_UpdateTexture(v->overlay, nullptr, panel.pixels.data(), panel.width * 4);
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(v->renderer, &outW, &outH);
    // A whole factor keeps the panel's pixels even: 200 x 50 at factor 2 covers 400 x 100 from the
    // top left corner.
    const int k = platform::overlayScale(outH);
    const SDL_Rect dest{0, 0, panel.width * k, panel.height * k};
    SDL_RenderCopy(v->renderer, v->overlay, nullptr, &dest);
}

}  // namespace

void renderAll() {
    for (const auto& entry : windowsById()) render(viewOf(entry.second));
}

bool scalesOnCpu() {
    // An explicit choice returns before the probe, so the probe window is made only for Automatic,
    // and once.
    if (platform::options.scaler != platform::Scaler::Automatic)
        return platform::options.scaler == platform::Scaler::Cpu;
    static const bool software = [] {
        SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN);
        SDL_Renderer* renderer = probe ? SDL_CreateRenderer(probe, -1, SDL_RENDERER_ACCELERATED) : nullptr;
        // No accelerated renderer at all counts as software too, which covers a probe window that
        // could not be made.
        const bool software = !renderer || drawsOnCpu(renderer);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (probe) SDL_DestroyWindow(probe);
        return software;
    }();
    return software;
}

void render(View* v) {
    if (v && v->onCpu) return renderOnCpu(v);
    if (!v || !v->renderer) return;
    if (v->picture && fillsScreen(v)) {
        renderSharp(v);
    } else {
        SDL_SetRenderDrawColor(v->renderer, 0, 0, 0, 255);
        SDL_RenderClear(v->renderer);
        if (v->picture) {
            SDL_SetTextureScaleMode(v->picture, SDL_ScaleModeNearest);
            SDL_RenderCopyEx(v->renderer, v->picture, nullptr, nullptr, 0, nullptr,
                             v->bottomUp ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
        }
    }
    // After the picture, or it would be painted over, and before the present, or it would miss
    // this frame.
    if (platform::overlayShown) renderOverlay(v);
    SDL_RenderPresent(v->renderer);
}

SDL_DisplayMode desktopMode() {
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0 || mode.w <= 0 || mode.h <= 0) {
        mode.w = 1024;
        mode.h = 768;
    }
    return mode;
}

void takeWholeScreen(View* v) {
    // Covering the desktop first makes it full screen even where no window manager acts on
    // the full-screen request.
    const SDL_DisplayMode mode = desktopMode();
    SDL_SetWindowBordered(v->window, SDL_FALSE);
    SDL_SetWindowPosition(v->window, 0, 0);
    SDL_SetWindowSize(v->window, mode.w, mode.h);
    SDL_SetWindowFullscreen(v->window, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool fillsScreen(const View* v) { return v && (v->fullscreen || v->wholeScreen); }

void toggleWholeScreen(HWND hwnd) {
    View* v = viewOf(hwnd);
    if (!v || v->fullscreen) return;  // a full-screen run has the whole screen already
    // Flipped first, because applyGeometry and render below read it through fillsScreen; still set
    // on the way back, it would make applyGeometry do nothing.
    v->wholeScreen = !v->wholeScreen;
    if (v->wholeScreen) {
        // Saved before takeWholeScreen moves the window to 0, 0.
        SDL_GetWindowPosition(v->window, &v->windowX, &v->windowY);
        takeWholeScreen(v);
    } else {
        SDL_SetWindowFullscreen(v->window, 0);
        SDL_SetWindowBordered(v->window, (hwnd->style & WS_POPUP) ? SDL_FALSE : SDL_TRUE);
        SDL_SetWindowPosition(v->window, v->windowX, v->windowY);
        // The size is not saved but worked out again from our window, so a change made meanwhile
        // takes effect now.
        applyGeometry(hwnd, v);
    }
    render(v);
}

}  // namespace sdl
