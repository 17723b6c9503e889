// SDL windows for our windows: created hidden, shown and activated when ours are.
#include <algorithm>
#include <cstdio>

#include "platform/screenshot.h"
#include "platform/sdl/video.h"
#include "platform/sdl/view.h"
#include "platform/win/messages.h"
#include "platform/win/resources.h"

// Last: it brings in Xlib and its macros.
#include <SDL_syswm.h>

namespace sdl {

using namespace win;  // the Windows-shaped stand-ins this driver implements

namespace {

// The class's icon in its largest image, the mask as alpha.
void setIcon(SDL_Window* window, HICON icon) {
    const IconGroup* group = iconGroupOf(icon);
    if (!group || group->imageCount < 1) return;
    const IconImage& image = group->images[group->imageCount - 1];
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, image.width, image.height, 32,
                                                          SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return;
    for (int y = 0; y < image.height; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < image.width; ++x) {
            const int i = y * image.width + x;
            row[x] = (image.mask[i] ? 0u : 0xFF000000u) | (image.palette[image.pixels[i]] & 0xFFFFFFu);
        }
    }
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

void created(HWND hwnd) {
    auto* v = new View;
    Uint32 flags = SDL_WINDOW_HIDDEN | ((hwnd->style & WS_POPUP) ? SDL_WINDOW_BORDERLESS : 0);
    v->window = SDL_CreateWindow(hwnd->caption.c_str(), hwnd->x, hwnd->y, std::max(1, hwnd->width),
                                 std::max(1, hwnd->height), flags);
    if (!v->window) {
        std::fprintf(stderr, "korvanel: can't open a window: %s\n", SDL_GetError());
        delete v;
        return;
    }
    setIcon(v->window, hwnd->icon);
    if (scalesOnCpu()) {
        // Only where the window's pixels are 0RGB words, as the scaler writes them.
        const SDL_Surface* surface = SDL_GetWindowSurface(v->window);
        const Uint32 format = surface ? surface->format->format : 0;
        v->onCpu = format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
    }
    if (!v->onCpu) {
        v->renderer = SDL_CreateRenderer(v->window, -1,
                                         SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        if (!v->renderer) v->renderer = SDL_CreateRenderer(v->window, -1, SDL_RENDERER_SOFTWARE);
    }
    hwnd->backend = v;
    windowsById()[SDL_GetWindowID(v->window)] = hwnd;
    applyGeometry(hwnd, v);
}

void destroyed(HWND hwnd) {
    View* v = viewOf(hwnd);
    if (!v) return;
    windowsById().erase(SDL_GetWindowID(v->window));
    if (v->sharp) SDL_DestroyTexture(v->sharp);
    if (v->overlay) SDL_DestroyTexture(v->overlay);
    if (v->picture) SDL_DestroyTexture(v->picture);
    if (v->renderer) SDL_DestroyRenderer(v->renderer);
    SDL_DestroyWindow(v->window);
    delete v;
    hwnd->backend = nullptr;
    platform::forgetShownFrame();  // a screenshot shows the run's own picture, never the last run's
}

void changed(HWND hwnd) {
    View* v = viewOf(hwnd);
    if (!v) return;
    applyGeometry(hwnd, v);
    if (hwnd->caption != SDL_GetWindowTitle(v->window)) SDL_SetWindowTitle(v->window, hwnd->caption.c_str());
    SDL_SetWindowAlwaysOnTop(v->window, hwnd->topmost ? SDL_TRUE : SDL_FALSE);
    if (hwnd->visible && !v->shown) {
        SDL_ShowWindow(v->window);
        SDL_RaiseWindow(v->window);
        v->shown = true;
        render(v);
    }
    // Showing a top-level window makes it the active one, without waiting for a window
    // manager that may not be there.
    if (hwnd->visible && !v->activated) {
        v->activated = true;
        PostMessageA(hwnd, WM_ACTIVATEAPP, 1, 0);
    }
}

// The X11 window, so that dialogs and the error box can be owned by the run's window.
uintptr_t nativeHandle(HWND hwnd) {
    View* v = viewOf(hwnd);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!v || !SDL_GetWindowWMInfo(v->window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return uintptr_t(info.info.x11.window);
}

}  // namespace

const WindowBackend windows{created, destroyed, changed, nativeHandle};

}  // namespace sdl
