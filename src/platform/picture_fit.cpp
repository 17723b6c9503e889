/*
 * Works out the centred rectangle a picture fills on an output, and a window's default scale.
 */
#include "platform/picture_fit.h"

#include <algorithm>

namespace platform {

Placement fitPicture(int outW, int outH, int w, int h, Aspect aspect) {
    if (aspect == Aspect::Stretch || w <= 0 || h <= 0) return {0, 0, outW, outH};
    const double shape = aspect == Aspect::FourThree ? 4.0 / 3.0 : double(w) / h;
    int dw = outW, dh = outH;
    // A 1920 x 1080 output is wider than 4:3, so the width shrinks to 1440, leaving 240 each side.
    if (double(outW) / outH > shape)
        dw = int(outH * shape + 0.5);
    else
        dh = int(outW / shape + 0.5);
    return {(outW - dw) / 2, (outH - dh) / 2, dw, dh};
}

int automaticWindowScale(int height, int desktopHeight) {
    if (height <= 0 || desktopHeight <= 0) return 1;
    return std::clamp(desktopHeight / 2 / height, 1, kMaxWindowScale);
}

}  // namespace platform
