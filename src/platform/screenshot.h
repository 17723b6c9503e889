#pragma once
// F12: the picture the screen shows now, saved as a PNG in the 4:3 shape a monitor of the
// time gave it, into $XDG_PICTURES_DIR/Korvanel/ (else the drive C: directory).
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/frame_dump.h"

namespace platform {

// The screen driver hands over every picture it shows, so the last one can be saved.
void keepShownFrame(const uint8_t* pixels, int width, int height, std::ptrdiff_t rowStep, PixelLayout layout);
void forgetShownFrame();  // the run's display is gone

// Saves the kept picture and says where on stderr; the path, or empty when there was
// nothing to save or it could not be written.
std::string saveScreenshot();

// The size of a screenshot of a width x height picture: 4:3, at least 640 wide, whole
// multiples of the picture's width where they fit.
void screenshotSize(int width, int height, int* outWidth, int* outHeight);

}  // namespace platform
