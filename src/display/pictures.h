#pragma once
// Picture items: loaded, converted to pictureFormat and pushed; shown when popped.
#include <cstddef>
#include <cstdint>

#include "display/host_info_block.h"
#include "display/picture_layout.h"

namespace display {

void loadPictureItem(int32_t entry);
void showPicture();  // works on the record at itemCount, after popItem lowered it

// RGB565 pixels, in place, to the layout of format.
void convertPixels(uint16_t* pixels, size_t count, const PixelFormat& format);

}  // namespace display
