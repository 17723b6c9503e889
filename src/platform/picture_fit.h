#pragma once
// Where a picture goes on a larger output: the shape --aspect chooses, centred.
#include "platform/options.h"

namespace platform {

struct Placement {
    int x, y, width, height;
};

// A w x h picture on an outW x outH output: 4:3 as a monitor of the time, square pixels,
// or the whole output, letterboxed or pillarboxed in the middle.
Placement fitPicture(int outW, int outH, int w, int h, Aspect aspect);

// The whole-number scale of a window `height` pixels high when nobody chose one: the largest
// that keeps it within half of the desktop's height, from 1 to kMaxWindowScale.
int automaticWindowScale(int height, int desktopHeight);

}  // namespace platform
