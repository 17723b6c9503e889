#include "platform/sdl/view.h"

#include <algorithm>

#include "platform/options.h"
#include "platform/picture_fit.h"

namespace win::sdl {

std::map<Uint32, HWND>& windowsById() {
    static std::map<Uint32, HWND> windows;
    return windows;
}

View* viewOf(HWND hwnd) { return hwnd && isWindow(hwnd) ? static_cast<View*>(hwnd->backend) : nullptr; }

HWND windowOf(Uint32 id) {
    auto it = windowsById().find(id);
    if (it != windowsById().end()) return it->second;
    return windowsById().size() == 1 ? windowsById().begin()->second : nullptr;
}

void applyGeometry(HWND hwnd, View* v) {
    if (fillsScreen(v)) return;
    const int scale = (hwnd->style & WS_POPUP) ? 1 : std::max(1, platform::options.windowScale);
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
    const int kx = std::max(1, dest.w / v->pictureW), ky = std::max(1, dest.h / v->pictureH);
    SDL_SetTextureScaleMode(v->picture, SDL_ScaleModeNearest);
    SDL_Texture* shown = v->picture;
    // A bottom-up DIB is turned the right way up by the first copy, whichever it is.
    SDL_RendererFlip flip = v->bottomUp ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
    if ((kx > 1 || ky > 1) && SDL_RenderTargetSupported(v->renderer)) {
        const int sw = v->pictureW * kx, sh = v->pictureH * ky;
        if (!v->sharp || v->sharpW != sw || v->sharpH != sh) {
            if (v->sharp) SDL_DestroyTexture(v->sharp);
            v->sharp = SDL_CreateTexture(v->renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, sw,
                                         sh);
            v->sharpW = sw;
            v->sharpH = sh;
        }
        if (v->sharp && SDL_SetRenderTarget(v->renderer, v->sharp) == 0) {
            SDL_RenderCopyEx(v->renderer, v->picture, nullptr, nullptr, 0, nullptr, flip);
            SDL_SetRenderTarget(v->renderer, nullptr);
            shown = v->sharp;
            flip = SDL_FLIP_NONE;
        }
    }
    SDL_SetTextureScaleMode(shown, (dest.w == v->pictureW * kx && dest.h == v->pictureH * ky)
                                       ? SDL_ScaleModeNearest
                                       : SDL_ScaleModeLinear);
    SDL_SetRenderDrawColor(v->renderer, 0, 0, 0, 255);
    SDL_RenderClear(v->renderer);
    SDL_RenderCopyEx(v->renderer, shown, nullptr, &dest, 0, nullptr, flip);
}

}  // namespace

void render(View* v) {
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
    SDL_RenderPresent(v->renderer);
}

void takeWholeScreen(View* v) {
    // Covering the desktop first makes it full screen even where no window manager acts on
    // the full-screen request.
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0 || mode.w <= 0 || mode.h <= 0) {
        mode.w = 1024;
        mode.h = 768;
    }
    SDL_SetWindowBordered(v->window, SDL_FALSE);
    SDL_SetWindowPosition(v->window, 0, 0);
    SDL_SetWindowSize(v->window, mode.w, mode.h);
    SDL_SetWindowFullscreen(v->window, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool fillsScreen(const View* v) { return v && (v->fullscreen || v->wholeScreen); }

void toggleWholeScreen(HWND hwnd) {
    View* v = viewOf(hwnd);
    if (!v || v->fullscreen) return;  // a full-screen run has the whole screen already
    v->wholeScreen = !v->wholeScreen;
    if (v->wholeScreen) {
        SDL_GetWindowPosition(v->window, &v->windowX, &v->windowY);
        takeWholeScreen(v);
    } else {
        SDL_SetWindowFullscreen(v->window, 0);
        SDL_SetWindowBordered(v->window, (hwnd->style & WS_POPUP) ? SDL_FALSE : SDL_TRUE);
        SDL_SetWindowPosition(v->window, v->windowX, v->windowY);
        applyGeometry(hwnd, v);
    }
    render(v);
}

}  // namespace win::sdl
