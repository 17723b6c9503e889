#pragma once
// One picture into one video frame of the encoder's size and pixel format.
extern "C" {
#include <libavutil/frame.h>
}
#include <cstdint>
#include <vector>

#include "platform/picture.h"
#include "platform/record_settings.h"

struct SwsContext;

namespace recorder {

struct Converter {
    SwsContext* toYuv = nullptr;   // for 4:2:0 frames
    std::vector<uint32_t> source;  // the picture as 0RGB
    std::vector<uint32_t> scaled;  // the frame as 0RGB, before the YUV conversion
};

// Null picture: black. The frame's format and size say what is made.
void convertPicture(Converter& converter, const platform::RecordSettings& settings,
                    const platform::Picture* picture, AVFrame* frame);
void releaseConverter(Converter& converter);

}  // namespace recorder
