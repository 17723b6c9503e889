/*
 * Answers screen queries with fixed values and ignores every picture; the loss count is its only
 * state.
 */
#include "platform/headless/video.h"

namespace headless {

using namespace win;  // the Windows-shaped stand-ins this driver implements

namespace {
uint32_t losses = 0;

// The millimetres follow from 96 dots per inch: 1024 / 96 * 25.4 is about 271, and 768 gives about
// 203.
void desktop(int* w, int* h, int* wMm, int* hMm) {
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
uint32_t fullscreenLosses() { return losses; }
}  // namespace

void takeFullscreenAway() { ++losses; }

const ScreenBackend screen{desktop, noDib, noWindow, noMode, noSurface, noWindow, always, fullscreenLosses};

}  // namespace headless
