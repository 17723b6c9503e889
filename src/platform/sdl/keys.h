#pragma once
// SDL key codes as the Windows virtual-key codes a window procedure expects.
#include <SDL.h>

#include "platform/win/types.h"

namespace sdl {

win::WPARAM virtualKey(SDL_Keycode key);  // 0 for a key without one

}  // namespace sdl
