/*
 * Brings a picture to 0RGB in c.source, then scales it straight into an RGB frame, or into
 * c.scaled for swscale to turn into YUV planes. The Converter keeps its buffers and swscale
 * context between calls, so until releaseConverter it serves one YUV frame size and format.
 */
#include "platform/recorder/frame_convert.h"

extern "C" {
#include <libswscale/swscale.h>
}

#include "platform/sharp_scale.h"

namespace recorder {

using namespace platform;  // the platform's stand-ins this driver implements

namespace {

// Native size shows its own picture pixel for pixel, and a picture of another size square.
Placement placement(const RecordSettings& s, const Picture& p, int width, int height) {
    Aspect aspect = s.aspect;
    if (!s.width) aspect = p.width == width && p.height == height ? Aspect::Stretch : Aspect::Square;
    return fitPicture(width, height, p.width, p.height, aspect);
}

}  // namespace

void convertPicture(Converter& c, const RecordSettings& s, const Picture* picture, AVFrame* frame) {
    const int w = frame->width, h = frame->height;
    const bool rgb = frame->format == AV_PIX_FMT_0RGB32;
    c.scaled.resize(rgb ? 0 : size_t(w) * size_t(h));
    uint32_t* out = rgb ? reinterpret_cast<uint32_t*>(frame->data[0]) : c.scaled.data();
    // linesize counts bytes and may include padding, so the row step can exceed w.
    const int pitch = rgb ? frame->linesize[0] / 4 : w;
    const int pixelBytes = picture ? bytesPerPixel(picture->layout) : 0;
    // A picture with fewer bytes than its size needs (128000 for 320 x 200 at 2 bytes) gives a
    // black frame like a null one.
    if (picture && picture->bytes.size() >= size_t(picture->width) * size_t(picture->height) * pixelBytes) {
        toXrgb(picture->bytes.data(), picture->width, picture->height, picture->width * pixelBytes,
               picture->layout, c.source);
        sharpScale(c.source.data(), picture->width, picture->height, out, w, h, pitch,
                   placement(s, *picture, w, h));
    } else {
        sharpScale(nullptr, 0, 0, out, w, h, pitch, Placement{0, 0, 0, 0});
    }
    if (rgb) return;
    if (!c.toYuv) {
        c.toYuv = sws_getContext(w, h, AV_PIX_FMT_0RGB32, w, h, AVPixelFormat(frame->format), SWS_POINT,
                                 nullptr, nullptr, nullptr);
        if (!c.toYuv) return;
        const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
        // Full-range RGB in, limited-range BT.709 out, matching what openVideoEncoder declares; 1
        // << 16 is 1.0, leaving contrast and saturation unchanged.
        sws_setColorspaceDetails(c.toYuv, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
    }
    const uint8_t* planes[1] = {reinterpret_cast<const uint8_t*>(out)};
    const int strides[1] = {w * 4};
    sws_scale(c.toYuv, planes, strides, 0, h, frame->data, frame->linesize);
}

void releaseConverter(Converter& c) {
    sws_freeContext(c.toYuv);
    // Clears the freed pointer, so a later conversion makes a new context.
    c = Converter{};
}

}  // namespace recorder
