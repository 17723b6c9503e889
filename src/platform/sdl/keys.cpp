/*
 * Maps an SDL key code to a Windows virtual-key code, by offset within runs of consecutive codes
 * and by a switch for the rest. Left and right modifiers share one code, as do both Enter keys.
 */
#include "platform/sdl/keys.h"

namespace sdl {

using namespace win;  // the Windows-shaped stand-ins this driver implements

WPARAM virtualKey(SDL_Keycode key) {
    // SDL's letter codes are the lowercase characters, virtual keys the uppercase ones: SDLK_c is
    // 2 past SDLK_a and gives 'C'.
    if (key >= SDLK_a && key <= SDLK_z) return WPARAM('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return WPARAM('0' + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12) return WPARAM(0x70 + (key - SDLK_F1));
    // SDL places keypad 0 after keypad 9, so it can't join this run and has its own case below.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return WPARAM(0x61 + (key - SDLK_KP_1));
    switch (key) {
        case SDLK_ESCAPE: return VK_ESCAPE;
        case SDLK_BACKSPACE: return 0x08;
        case SDLK_TAB: return 0x09;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return 0x0D;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT: return 0x10;
        case SDLK_LCTRL:
        case SDLK_RCTRL: return 0x11;
        case SDLK_LALT:
        case SDLK_RALT: return 0x12;
        case SDLK_PAUSE: return 0x13;
        case SDLK_CAPSLOCK: return 0x14;
        case SDLK_SPACE: return 0x20;
        case SDLK_PAGEUP: return 0x21;
        case SDLK_PAGEDOWN: return 0x22;
        case SDLK_END: return 0x23;
        case SDLK_HOME: return 0x24;
        case SDLK_LEFT: return 0x25;
        case SDLK_UP: return 0x26;
        case SDLK_RIGHT: return 0x27;
        case SDLK_DOWN: return 0x28;
        case SDLK_INSERT: return 0x2D;
        case SDLK_DELETE: return 0x2E;
        case SDLK_KP_0: return 0x60;
        default: return 0;
    }
}

}  // namespace sdl
