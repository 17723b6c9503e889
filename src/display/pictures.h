#pragma once
// Picture items: loaded and converted to pictureFormat, then shown when the runtime pops them.
#include <cstddef>
#include <cstdint>

#include "base/part_memory.h"
#include "display/host_info_block.h"
#include "display/picture_layout.h"

namespace display {

extern PixelFormat pictureFormat;  // from the run's first start probe that found a format

// Unpacks a picture entry and converts its pixels in place: its Block, or 0 when the
// entry could not be unpacked.
base::Block loadPicture(int32_t entry);
// Shows a picture at its own size and frees its Block.
void showPicture(base::Block block);

// RGB565 pixels, in place, to the layout of format.
void convertPixels(uint16_t* pixels, size_t count, const PixelFormat& format);

}  // namespace display
