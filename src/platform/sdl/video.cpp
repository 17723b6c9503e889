#include "platform/sdl/video.h"

#include <SDL.h>

#include <cstdio>

namespace sdl {

using namespace win;  // the Windows-shaped stand-ins this driver implements

bool startVideo() {
    SDL_SetHint("SDL_QUIT_ON_LAST_WINDOW_CLOSE", "0");
    // SIGINT and SIGTERM keep their usual meaning; SDL would turn them into a quit event
    // that nobody reads while a dialog is up.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A window drawn on the CPU goes to the display as it is (shared memory on X11), not
    // through a renderer of SDL's own.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || SDL_GetNumVideoDisplays() < 1) {
        std::fprintf(stderr, "korvanel: no display (%s); nothing will be shown\n", SDL_GetError());
        return false;
    }
    return true;
}

const VideoBackend video{startVideo, &windows, &screen, &events};

}  // namespace sdl
