#pragma once
// The overlay of timings (F3, --overlay): lines of figures the run gives, drawn by the screen
// over the picture it shows and nowhere else, so the frame buffer a part sees, F12's
// screenshots, recordings and frame dumps never hold it.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

extern bool overlayShown;  // F3 turns it on and off; --overlay starts with it on

void setOverlayLines(std::vector<std::string> lines);  // the run's latest figures
const std::vector<std::string>& overlayLines();

// The lines on a dark, half-transparent panel, one pixel for a pixel of the font:
// 0xAARRGGBB, width x height, top row first. Empty when there is nothing to show.
struct OverlayPanel {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};
OverlayPanel overlayPanel();

// Screen pixels for a pixel of the font on an output this high: the panel keeps about the
// share of the screen it has on a 320 x 200 picture, so it reads alike at every size.
int overlayScale(int outputHeight);

// The panel, at overlayScale, blended into the top left corner of 0RGB pixels.
void blendOverlay(uint32_t* pixels, int width, int height, int pitch);

}  // namespace platform
