#pragma once
// The video encoders of the two containers, set up alike wherever they are opened.
extern "C" {
#include <libavcodec/avcodec.h>
}
#include <string>

#include "platform/record_settings.h"

namespace recorder {

// Lossless FFV1 takes 0RGB as the scaler makes it; H.264 takes 4:2:0 in BT.709.
AVPixelFormat videoPixelFormat(platform::Container container);

// FFV1 codes every frame on its own, so several encoders can share the frames out and the
// stream stays one stream. H.264 needs the frames in one encoder.
bool framesIndependent(platform::Container container);

// Opened, or null with why in error. FFV1 codes each frame's slices on up to threads threads.
AVCodecContext* openVideoEncoder(const platform::RecordSettings& settings, int width, int height,
                                 bool globalHeader, int threads, std::string& error);

std::string averror(int code);

}  // namespace recorder
