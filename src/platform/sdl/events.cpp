// SDL events as the messages of our windows.
#include "platform/clock.h"
#include "platform/overlay.h"
#include "platform/screenshot.h"
#include "platform/sdl/keys.h"
#include "platform/sdl/video.h"
#include "platform/sdl/view.h"
#include "platform/win/messages.h"

namespace sdl {

using namespace win;  // the Windows-shaped stand-ins this driver implements

namespace {

constexpr LPARAM kHtClient = 1;
constexpr LPARAM kWmMouseMove = 0x0200;

void windowEvent(const SDL_WindowEvent& e) {
    HWND hwnd = windowOf(e.windowID);
    View* v = viewOf(hwnd);
    if (!v) return;
    switch (e.event) {
        case SDL_WINDOWEVENT_CLOSE: PostMessageA(hwnd, WM_CLOSE, 0, 0); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            v->focusLost = false;
            PostMessageA(hwnd, WM_ACTIVATEAPP, 1, 0);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            v->focusLost = true;
            if (v->fullscreen) countFullscreenLoss();
            PostMessageA(hwnd, WM_ACTIVATEAPP, 0, 0);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            v->minimized = true;
            if (v->fullscreen) countFullscreenLoss();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            v->minimized = false;
            render(v);
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: render(v); break;
        default: break;
    }
}

// Keys the player keeps for itself: they never become key messages, so no window
// procedure and no part sees them. F12 saves a screenshot, Pause and P pause and resume
// (through the window procedure, as losing the foreground does), Alt+Enter and F11 move a
// windowed run between its window and the whole screen, F3 shows or hides the overlay.
bool playerKey(HWND hwnd, const SDL_KeyboardEvent& e) {
    const SDL_Keycode sym = e.keysym.sym;
    const bool enter = sym == SDLK_RETURN || sym == SDLK_KP_ENTER;
    const bool wholeScreen = sym == SDLK_F11 || (enter && (e.keysym.mod & KMOD_ALT));
    if (!wholeScreen && sym != SDLK_F12 && sym != SDLK_F3 && sym != SDLK_PAUSE && sym != SDLK_p) return false;
    if (e.type != SDL_KEYDOWN || e.repeat) return true;
    if (sym == SDLK_F3) {
        platform::overlayShown = !platform::overlayShown;
        renderAll();
    } else if (sym == SDLK_F12)
        platform::saveScreenshot();
    else if (wholeScreen)
        toggleWholeScreen(hwnd);
    else
        PostMessageA(hwnd, WM_APP_PAUSE, 0, 0);
    return true;
}

void keyEvent(const SDL_KeyboardEvent& e) {
    HWND hwnd = windowOf(e.windowID);
    if (!hwnd || playerKey(hwnd, e)) return;
    WPARAM vk = virtualKey(e.keysym.sym);
    if (!vk) return;
    const bool down = e.type == SDL_KEYDOWN;
    const bool system = (e.keysym.mod & KMOD_ALT) || vk == 0x79;  // Alt held, or F10
    LPARAM lp = 1 | (LPARAM(e.keysym.scancode & 0xFF) << 16);
    if (!down)
        lp |= (LPARAM(1) << 30) | (LPARAM(1) << 31);
    else if (e.repeat)
        lp |= LPARAM(1) << 30;
    UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    PostMessageA(hwnd, message, vk, lp);
}

void translate(const SDL_Event& e, HWND& pointerOver) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: keyEvent(e.key); break;
        case SDL_WINDOWEVENT: windowEvent(e.window); break;
        case SDL_MOUSEMOTION: pointerOver = windowOf(e.motion.windowID); break;
        case SDL_QUIT:
            for (const auto& entry : windowsById()) PostMessageA(entry.second, WM_CLOSE, 0, 0);
            break;
        default: break;
    }
}

// Reading the display connection costs system calls, and a part that calls its gates in a
// loop pumps on every call: without a wait the connection is read at most once a millisecond,
// and in between only the events SDL already holds are taken. Real time, not the program's
// clock, which a test may stop.
constexpr int64_t kReadEveryNs = 1000000;
int64_t lastRead = 0;

void pump(int timeoutMs) {
    SDL_Event e;
    int64_t now = platform::monotonicNs();
    bool read = timeoutMs != 0 || now - lastRead >= kReadEveryNs;
    if (read) lastRead = now;
    auto next = [read](SDL_Event& event) {
        return read ? SDL_PollEvent(&event) == 1
                    : SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1;
    };
    // Waits in slices: the queue's callers loop until they have what they wait for.
    bool have = timeoutMs == 0 ? next(e) : SDL_WaitEventTimeout(&e, timeoutMs < 0 ? 100 : timeoutMs) == 1;
    HWND pointerOver = nullptr;
    while (have) {
        translate(e, pointerOver);
        have = next(e);
    }
    // One WM_SETCURSOR per pump is all a burst of pointer moves needs.
    if (pointerOver)
        PostMessageA(pointerOver, WM_SETCURSOR, WPARAM(pointerOver), kHtClient | (kWmMouseMove << 16));
    // No pointer over a picture that fills the screen; a full-screen run's window
    // procedure asks for none anyway.
    bool hide = false;
    for (const auto& entry : windowsById()) hide = hide || fillsScreen(viewOf(entry.second));
    SDL_ShowCursor(hide ? SDL_DISABLE : SDL_ENABLE);
}

}  // namespace

const EventSource events{pump};

}  // namespace sdl
