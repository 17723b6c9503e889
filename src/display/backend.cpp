#include "display/backend.h"

#include "platform/options.h"
#include "platform/win/sdl_window.h"

namespace display {

bool installBackend() {
    static int state = -1;  // -1 not chosen yet, 0 no display, 1 a display
    if (state >= 0) return state == 1;
    state = 1;
    if (platform::options.headless || !win::sdl::install()) {
        win::installHeadlessWindows();
        state = platform::options.headless ? 1 : 0;
    }
    return state == 1;
}

}  // namespace display
