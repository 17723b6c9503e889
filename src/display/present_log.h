#pragma once
// --present-log FILE: one line per presented frame, "<CLOCK_MONOTONIC ns> <first pixel>",
// so that a measurement outside the player can tell when a picture reached the screen.
#include <cstdint>

namespace display {

void logPresent(uint16_t firstPixel);  // does nothing without --present-log
void closePresentLog();

}  // namespace display
