#include "platform/win/screen.h"

namespace win {

namespace {
// A 1024 x 768 desktop of 96 dots per inch.
void headlessDesktop(int* w, int* h, int* wMm, int* hMm) {
    *w = 1024;
    *h = 768;
    *wMm = 271;
    *hMm = 203;
}
void noDib(HWND, const void*, int, int) {}
void noWindow(HWND) {}
void noMode(HWND, int, int, int) {}
void noSurface(HWND, const void*, int, int, int, int, bool) {}
bool always(HWND) { return true; }

const ScreenBackend headless{headlessDesktop, noDib, noWindow, noMode, noSurface, noWindow, always};
const ScreenBackend* current = &headless;
}  // namespace

void setScreenBackend(const ScreenBackend* backend) { current = backend ? backend : &headless; }
const ScreenBackend& screen() { return *current; }

}  // namespace win
