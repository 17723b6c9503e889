#pragma once
// Chooses the stand-ins' backend once: SDL2 on a desktop, or headless with --headless (or
// when SDL has no video). Installs the window, event and screen backends to match.
namespace display {

bool installBackend();  // whether a full-screen display can be had

}  // namespace display
