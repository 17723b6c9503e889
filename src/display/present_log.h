#pragma once
// --present-log FILE: one line per presented frame, "<CLOCK_MONOTONIC ns> <first pixel>",
// so that a measurement outside the player can tell when a picture reached the screen.
// Each line is flushed as it is written; the file stays open for the process.
#include <cstdint>

namespace display {

void logPresent(uint32_t frameBuffer);  // does nothing without --present-log

}  // namespace display
