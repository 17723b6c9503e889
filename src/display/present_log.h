#pragma once
// --present-log FILE: one line per presented frame, "<CLOCK_MONOTONIC ns> <first pixel>",
// so that a measurement outside the player can tell when a picture reached the screen.
// Each line is flushed as it is written; the file stays open for the process. A part that
// presents as fast as it can must not fill the disk: the log ends, said on stderr, before the
// line that would take it past kPresentLogLimit bytes.
#include <cstdint>

namespace display {

constexpr long kPresentLogLimit = 32L << 20;

void logPresent(uint32_t frameBuffer);  // does nothing without --present-log

}  // namespace display
