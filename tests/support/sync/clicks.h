#pragma once
// The capture's own error, checked against the server itself: clicks are played through the
// same server, each stamped with the time the server says it will be played, and found in
// the capture. The median difference is what the capture adds, to be taken off every figure;
// the spread of the clicks is the error the calibration leaves.
#include "private_server.h"

namespace sync_bench {

struct Calibration {
    double biasMs = 0;  // a captured frame's time lies this long after the server says it is played
    double lowMs = 0, highMs = 0;  // the clicks' range
    bool ok = false;               // false: the clicks could not be played or found
};

// bufferFrames: the cycle the clicks' stream asks PipeWire for, as the player's would.
Calibration calibrateCapture(const PrivateServer& server, int rate, int bufferFrames);

}  // namespace sync_bench
