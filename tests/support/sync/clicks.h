#pragma once
// The capture's own error, checked against the server itself: clicks are played through the
// same server, each when the server says a frame written now will be played, and found in the
// capture. The median difference is what the capture adds, to be taken off every figure.
#include <string>

namespace sync_bench {

// Milliseconds by which a captured frame's time lies after the moment the server says it
// is played; NaN when the clicks could not be played or found.
double captureBiasMs(const std::string& server, int rate);

}  // namespace sync_bench
