/*
 * Puts the program's windows and pictures on the desktop through SDL. Each window has a View, kept
 * in hwnd->backend from created to destroyed, with its SDL window, renderer and textures. Pictures
 * from showDib and showSurface pass through upload into a texture, which render can draw again
 * whenever the window needs it. The other way, pump drains SDL's events and translate posts them
 * as window messages, finding the target through windowsById. install must succeed before windows
 * are created, as it starts SDL video and sets the window, screen and event hooks.
 */
#include "platform/win/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <map>

#include "platform/ddraw/ddraw.h"
#include "platform/options.h"
#include "platform/picture_fit.h"
#include "platform/win/messages.h"
#include "platform/win/screen.h"
#include "platform/win/sdl_keys.h"
#include "platform/win/windows.h"

// Last: it brings in Xlib and its macros.
#include <SDL_syswm.h>

namespace win::sdl {

namespace {

// The two halves of WM_SETCURSOR's lParam: the hit-test code in the low word, the mouse message
// that caused it in the high word.
constexpr LPARAM kHtClient = 1;
constexpr LPARAM kWmMouseMove = 0x0200;

// Owns its SDL objects, which destroyed releases. The picture stays after it is drawn, so an
// exposed window can be repainted without the program's help.
struct View {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* picture = nullptr;  // the DIB, or the surface in front
    int pictureW = 0, pictureH = 0;
    Uint32 pictureFormat = 0;
    bool bottomUp = false;
    SDL_Texture* sharp = nullptr;  // the picture at a whole-pixel multiple of its size
    int sharpW = 0, sharpH = 0;
    bool fullscreen = false;
    bool shown = false, activated = false;
    bool minimized = false, focusLost = false;
};

std::map<Uint32, HWND> windowsById;

// Null for a null or destroyed handle and for a window SDL couldn't open; callers test for it
// before they touch the View.
View* viewOf(HWND hwnd) { return hwnd && isWindow(hwnd) ? static_cast<View*>(hwnd->backend) : nullptr; }

HWND windowOf(Uint32 id) {
    auto it = windowsById.find(id);
    if (it != windowsById.end()) return it->second;
    // An event with an unknown id goes to the only window if there is just one; with several there
    // is no telling, so it is dropped.
    return windowsById.size() == 1 ? windowsById.begin()->second : nullptr;
}

// The outer size is the client area here; a windowed run may ask for it larger.
void applyGeometry(HWND hwnd, View* v) {
    // In full screen the window covers the desktop, and the program's own size must not shrink it.
    if (v->fullscreen) return;
    // Pop-up windows keep their exact size. Others are multiplied: 640x480 at a scale of 2 opens
    // as 1280x960.
    const int scale = (hwnd->style & WS_POPUP) ? 1 : std::max(1, platform::options.windowScale);
    SDL_SetWindowSize(v->window, std::max(1, hwnd->width) * scale, std::max(1, hwnd->height) * scale);
}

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
    // For a 640x480 picture and a dest of 1440x1080 the ratio is 2.25, so both factors are 2: the
    // picture is first enlarged to 1280x960, then stretched to 1440x1080.
    const int kx = std::max(1, dest.w / v->pictureW), ky = std::max(1, dest.h / v->pictureH);
    SDL_SetTextureScaleMode(v->picture, SDL_ScaleModeNearest);
    SDL_Texture* shown = v->picture;
    if ((kx > 1 || ky > 1) && SDL_RenderTargetSupported(v->renderer)) {
        const int sw = v->pictureW * kx, sh = v->pictureH * ky;
        // The enlarged texture is kept between frames and made anew only when its size changes.
        if (!v->sharp || v->sharpW != sw || v->sharpH != sh) {
            if (v->sharp) SDL_DestroyTexture(v->sharp);
            v->sharp = SDL_CreateTexture(v->renderer, SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_TARGET, sw, sh);
            v->sharpW = sw;
            v->sharpH = sh;
        }
        // If the texture or the target can't be had, shown stays the picture itself and is
        // stretched in one step.
        if (v->sharp && SDL_SetRenderTarget(v->renderer, v->sharp) == 0) {
            SDL_RenderCopy(v->renderer, v->picture, nullptr, nullptr);
            SDL_SetRenderTarget(v->renderer, nullptr);
            shown = v->sharp;
        }
    }
    // At an exact multiple, such as 640x480 on 1280x960, nothing is left to smooth and nearest
    // keeps the pixels crisp.
    SDL_SetTextureScaleMode(shown, (dest.w == v->pictureW * kx && dest.h == v->pictureH * ky)
                                       ? SDL_ScaleModeNearest
                                       : SDL_ScaleModeLinear);
    // Black fills what dest leaves free at the sides or above and below.
    SDL_SetRenderDrawColor(v->renderer, 0, 0, 0, 255);
    SDL_RenderClear(v->renderer);
    SDL_RenderCopy(v->renderer, shown, nullptr, &dest);
}

// Safe to call at any time: without a renderer it does nothing, and without a picture it paints
// the window black.
void render(View* v) {
    if (!v || !v->renderer) return;
    if (v->picture && v->fullscreen) {
        renderSharp(v);
    } else {
        SDL_SetRenderDrawColor(v->renderer, 0, 0, 0, 255);
        SDL_RenderClear(v->renderer);
        if (v->picture) {
            SDL_SetTextureScaleMode(v->picture, SDL_ScaleModeNearest);
            // A DIB has its bottom row first, so it is turned over while drawing rather than row
            // by row in memory.
            SDL_RenderCopyEx(v->renderer, v->picture, nullptr, nullptr, 0, nullptr,
                             v->bottomUp ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
        }
    }
    SDL_RenderPresent(v->renderer);
}

void upload(HWND hwnd, const void* pixels, int w, int h, int pitch, Uint32 format, bool bottomUp) {
    View* v = viewOf(hwnd);
    if (!v || !v->renderer || !pixels || w <= 0 || h <= 0) return;
    // The texture is reused while size and format stay the same, which spares an allocation a
    // frame. If creation fails, picture is null and the next upload tries again.
    if (!v->picture || v->pictureW != w || v->pictureH != h || v->pictureFormat != format) {
        if (v->picture) SDL_DestroyTexture(v->picture);
        v->picture = SDL_CreateTexture(v->renderer, format, SDL_TEXTUREACCESS_STREAMING, w, h);
        v->pictureW = w;
        v->pictureH = h;
        v->pictureFormat = format;
    }
    if (!v->picture) return;
    SDL_UpdateTexture(v->picture, nullptr, pixels, pitch);
    v->bottomUp = bottomUp;
    render(v);
}

// --- windows ---

void created(HWND hwnd) {
    auto* v = new View;
    // Hidden until changed sees the window marked visible.
    Uint32 flags = SDL_WINDOW_HIDDEN | ((hwnd->style & WS_POPUP) ? SDL_WINDOW_BORDERLESS : 0);
    v->window = SDL_CreateWindow(hwnd->caption.c_str(), hwnd->x, hwnd->y, std::max(1, hwnd->width),
                                 std::max(1, hwnd->height), flags);
    // hwnd->backend isn't set on this path, and the half-made View is deleted here because
    // destroyed won't find it.
    if (!v->window) {
        std::fprintf(stderr, "korvanel: can't open a window: %s\n", SDL_GetError());
        delete v;
        return;
    }
    v->renderer = SDL_CreateRenderer(v->window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    // Software drawing is the fallback. Should that fail too, the window still opens, and upload
    // and render return early for want of a renderer.
    if (!v->renderer) v->renderer = SDL_CreateRenderer(v->window, -1, SDL_RENDERER_SOFTWARE);
    hwnd->backend = v;
    // SDL's events carry only this id, so the window must be registered to receive any.
    windowsById[SDL_GetWindowID(v->window)] = hwnd;
    applyGeometry(hwnd, v);
}

void destroyed(HWND hwnd) {
    View* v = viewOf(hwnd);
    if (!v) return;
    // The id has to be read while the SDL window still exists. After that the textures go before
    // their renderer, and the renderer before its window.
    windowsById.erase(SDL_GetWindowID(v->window));
    if (v->sharp) SDL_DestroyTexture(v->sharp);
    if (v->picture) SDL_DestroyTexture(v->picture);
    if (v->renderer) SDL_DestroyRenderer(v->renderer);
    SDL_DestroyWindow(v->window);
    delete v;
    hwnd->backend = nullptr;
}

void changed(HWND hwnd) {
    View* v = viewOf(hwnd);
    if (!v) return;
    applyGeometry(hwnd, v);
    SDL_SetWindowAlwaysOnTop(v->window, hwnd->topmost ? SDL_TRUE : SDL_FALSE);
    if (hwnd->visible && !v->shown) {
        SDL_ShowWindow(v->window);
        SDL_RaiseWindow(v->window);
        v->shown = true;
        // A picture uploaded while the window was hidden appears at once.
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
    // SDL reads the version to know the layout of info, so it must be filled in before
    // SDL_GetWindowWMInfo. Under any video driver other than X11 the result is 0, meaning no
    // handle.
    SDL_VERSION(&info.version);
    if (!v || !SDL_GetWindowWMInfo(v->window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return uintptr_t(info.info.x11.window);
}

const WindowBackend windowBackend{created, destroyed, changed, nativeHandle};

// --- screen ---

void desktop(int* w, int* h, int* wMm, int* hMm) {
    SDL_DisplayMode mode{};
    // With no usable display mode the desktop counts as 1024x768.
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0 || mode.w <= 0 || mode.h <= 0) {
        mode.w = 1024;
        mode.h = 768;
    }
    float hdpi = 0, vdpi = 0;
    // The physical size follows from the density, 96 dpi where SDL has no sensible one: 1920
    // pixels at 96 dpi are 1920 * 25.4 / 96 = 508 mm.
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
    // Set before the size changes, so that render takes the scaled path and applyGeometry leaves
    // the window alone.
    v->fullscreen = true;
    // Covering the desktop first makes it full screen even where no window manager
    // acts on the full-screen request.
    int w = 0, h = 0, wMm = 0, hMm = 0;
    desktop(&w, &h, &wMm, &hMm);
    SDL_SetWindowBordered(v->window, SDL_FALSE);
    SDL_SetWindowPosition(v->window, 0, 0);
    SDL_SetWindowSize(v->window, w, h);
    SDL_SetWindowFullscreen(v->window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    render(v);
}

// The display's real mode doesn't change. Dropping the old picture blanks the window until the
// next showSurface, whose size then sets the scaling.
void setVirtualMode(HWND hwnd, int, int, int) {
    View* v = viewOf(hwnd);
    if (!v || !v->picture) return;
    SDL_DestroyTexture(v->picture);
    v->picture = nullptr;
    render(v);
}

void showSurface(HWND hwnd, const void* pixels, int w, int h, int pitch, int bpp, bool is555) {
    // SDL's RGB888 takes 32 bits a pixel with the top byte unused, which is XRGB8888.
    const Uint32 format = bpp == 32 ? SDL_PIXELFORMAT_RGB888
                                    : is555 ? SDL_PIXELFORMAT_RGB555 : SDL_PIXELFORMAT_RGB565;
    upload(hwnd, pixels, w, h, pitch, format, false);
}

void leaveFullscreen(HWND hwnd) {
    View* v = viewOf(hwnd);
    if (!v || !v->fullscreen) return;
    SDL_SetWindowFullscreen(v->window, 0);
    // Must be cleared before applyGeometry, which returns early in full screen and would leave the
    // window at desktop size.
    v->fullscreen = false;
    SDL_SetWindowPosition(v->window, hwnd->x, hwnd->y);
    applyGeometry(hwnd, v);
}

bool ownsFullscreen(HWND hwnd) {
    View* v = viewOf(hwnd);
    // The two flags follow the focus and minimise events in windowEvent, so the answer changes
    // only as pump runs.
    return v && v->fullscreen && !v->minimized && !v->focusLost;
}

const ScreenBackend screenBackend{desktop, showDib, enterFullscreen, setVirtualMode,
                                  showSurface, leaveFullscreen, ownsFullscreen};

// --- events ---

void windowEvent(const SDL_WindowEvent& e) {
    HWND hwnd = windowOf(e.windowID);
    View* v = viewOf(hwnd);
    if (!v) return;
    switch (e.event) {
        // Only a request: the window stays until the program itself destroys it.
        case SDL_WINDOWEVENT_CLOSE: PostMessageA(hwnd, WM_CLOSE, 0, 0); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            v->focusLost = false;
            PostMessageA(hwnd, WM_ACTIVATEAPP, 1, 0);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            v->focusLost = true;
            // Surfaces are lost only when full screen is taken away. It happens before the message
            // is posted, so the program finds them lost when it handles the deactivation.
            if (v->fullscreen) ddraw::loseSurfaces();
            PostMessageA(hwnd, WM_ACTIVATEAPP, 0, 0);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            v->minimized = true;
            if (v->fullscreen) ddraw::loseSurfaces();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            // Either event means the window is back on screen; its kept picture is drawn again.
            v->minimized = false;
            render(v);
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: render(v); break;
        default: break;
    }
}

void keyEvent(const SDL_KeyboardEvent& e) {
    HWND hwnd = windowOf(e.windowID);
    WPARAM vk = virtualKey(e.keysym.sym);
    // Keys without a virtual key code are dropped.
    if (!hwnd || !vk) return;
    const bool down = e.type == SDL_KEYDOWN;
    const bool system = (e.keysym.mod & KMOD_ALT) || vk == 0x79;  // Alt held, or F10
    // Laid out as Windows does: repeat count 1 in the low word, the scan code in bits 16 to 23,
    // bit 30 for a key that was already down, bit 31 for a release. The code is SDL's own: A is 4
    // there, so a first press gives 0x00040001 and its release 0xC0040001.
    LPARAM lp = 1 | (LPARAM(e.keysym.scancode & 0xFF) << 16);
    if (!down) lp |= (LPARAM(1) << 30) | (LPARAM(1) << 31);
    else if (e.repeat) lp |= LPARAM(1) << 30;
    UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    PostMessageA(hwnd, message, vk, lp);
}

void translate(const SDL_Event& e, HWND& pointerOver) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: keyEvent(e.key); break;
        case SDL_WINDOWEVENT: windowEvent(e.window); break;
        // Motion is only noted here; the last window moved over gets one message at the end of
        // pump.
        case SDL_MOUSEMOTION: pointerOver = windowOf(e.motion.windowID); break;
        case SDL_QUIT:
            // A quit of the whole application becomes a close request to each window, so the
            // program can still ask or save.
            for (const auto& entry : windowsById) PostMessageA(entry.second, WM_CLOSE, 0, 0);
            break;
        default: break;
    }
}

// With 0 it only polls. Otherwise it waits for the first event, then takes whatever else is
// pending without waiting again.
void pump(int timeoutMs) {
    SDL_Event e;
    // Waits in slices: the queue's callers loop until they have what they wait for.
    int have = timeoutMs == 0 ? SDL_PollEvent(&e)
                              : SDL_WaitEventTimeout(&e, timeoutMs < 0 ? 100 : timeoutMs);
    HWND pointerOver = nullptr;
    while (have) {
        translate(e, pointerOver);
        have = SDL_PollEvent(&e);
    }
    // One WM_SETCURSOR per pump is all a burst of pointer moves needs.
    if (pointerOver)
        PostMessageA(pointerOver, WM_SETCURSOR, WPARAM(pointerOver), kHtClient | (kWmMouseMove << 16));
    // SDL has one cursor for all windows, so its state is worked out anew on each pump: hidden
    // only while a full-screen window exists and the program has hidden it.
    bool hide = false;
    for (const auto& entry : windowsById) {
        View* v = viewOf(entry.second);
        hide = hide || (v && v->fullscreen && cursorHidden());
    }
    SDL_ShowCursor(hide ? SDL_DISABLE : SDL_ENABLE);
}

const EventSource eventSource{pump};

}  // namespace

bool install() {
    // Otherwise SDL adds a quit event when the last window is closed, and translate would post
    // WM_CLOSE a second time.
    SDL_SetHint("SDL_QUIT_ON_LAST_WINDOW_CLOSE", "0");
    // SIGINT and SIGTERM keep their usual meaning; SDL would turn them into a quit event
    // that nobody reads while a dialog is up.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // On failure no hook has been set, so the caller can still choose other backends.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || SDL_GetNumVideoDisplays() < 1) {
        std::fprintf(stderr, "korvanel: no display (%s); nothing will be shown\n", SDL_GetError());
        return false;
    }
    setWindowBackend(&windowBackend);
    setScreenBackend(&screenBackend);
    setEventSource(&eventSource);
    return true;
}

}  // namespace win::sdl
