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
    if (v->fullscreen) return;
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
    if ((kx > 1 || ky > 1) && SDL_RenderTargetSupported(v->renderer)) {
        const int sw = v->pictureW * kx, sh = v->pictureH * ky;
        if (!v->sharp || v->sharpW != sw || v->sharpH != sh) {
            if (v->sharp) SDL_DestroyTexture(v->sharp);
            v->sharp = SDL_CreateTexture(v->renderer, SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_TARGET, sw, sh);
            v->sharpW = sw;
            v->sharpH = sh;
        }
        if (v->sharp && SDL_SetRenderTarget(v->renderer, v->sharp) == 0) {
            SDL_RenderCopy(v->renderer, v->picture, nullptr, nullptr);
            SDL_SetRenderTarget(v->renderer, nullptr);
            shown = v->sharp;
        }
    }
    SDL_SetTextureScaleMode(shown, (dest.w == v->pictureW * kx && dest.h == v->pictureH * ky)
                                       ? SDL_ScaleModeNearest
                                       : SDL_ScaleModeLinear);
    SDL_SetRenderDrawColor(v->renderer, 0, 0, 0, 255);
    SDL_RenderClear(v->renderer);
    SDL_RenderCopy(v->renderer, shown, nullptr, &dest);
}

}  // namespace

void render(View* v) {
    if (!v || !v->renderer) return;
    if (v->picture && v->fullscreen) {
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

}  // namespace win::sdl
