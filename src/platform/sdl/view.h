#pragma once
// What the SDL drivers keep for each of our windows, shared by the window, screen and
// event drivers.
#include <SDL.h>

#include <map>
#include <vector>

#include "platform/win/windows.h"

namespace sdl {

struct View {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* picture = nullptr;  // the DIB, or the surface in front
    int pictureW = 0, pictureH = 0;
    Uint32 pictureFormat = 0;
    bool bottomUp = false;
    SDL_Texture* sharp = nullptr;  // the picture at a whole-pixel multiple of its size
    int sharpW = 0, sharpH = 0;
    SDL_Texture* overlay = nullptr;  // the overlay's panel (platform/overlay.h), when it is on
    int overlayW = 0, overlayH = 0;
    // No renderer: the picture is scaled here, into the window's own pixels.
    bool onCpu = false;
    std::vector<uint32_t> xrgb;  // the picture as 0RGB, top row first; empty: none
    bool fullscreen = false;
    // A windowed run shown on the whole screen (Alt+Enter): only the presentation changes.
    bool wholeScreen = false;
    int windowX = 0, windowY = 0;  // where the window was before it took the whole screen
    bool shown = false, activated = false;
    bool minimized = false, focusLost = false;
};

// Our windows by SDL window id.
std::map<Uint32, win::HWND>& windowsById();

View* viewOf(win::HWND hwnd);
win::HWND windowOf(Uint32 id);  // the only window when the id is unknown

// The outer size is the client area here; a windowed run may ask for it larger.
void applyGeometry(win::HWND hwnd, View* v);
// Whether windows are drawn on the CPU (see platform::Scaler); the first call decides for the
// process, with a renderer on a window of its own.
bool scalesOnCpu();
void render(View* v);                    // the picture, scaled to the window, the overlay over it, presented
void renderAll();                        // every window, after the overlay was turned on or off
SDL_DisplayMode desktopMode();           // the first display's, else 1024 x 768
void takeWholeScreen(View* v);           // the desktop's size, borderless, full screen
bool fillsScreen(const View* v);         // a full-screen run, or a windowed one on the whole screen
void toggleWholeScreen(win::HWND hwnd);  // a windowed run: between its window and the whole screen

// The full screen was taken away from a full-screen window (focus lost, minimised).
void countFullscreenLoss();

}  // namespace sdl
