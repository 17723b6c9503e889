// PLACEHOLDER for the display issue: the least that lets a run go on. Delete this file
// when the display subsystem lands.
#include "display/display.h"
#include "display/host_info_block.h"
#include "display/pictures.h"
#include "display/present.h"
#include "runtime/item_stack.h"
#include "runtime/part_memory.h"

namespace display {

win::HWND mainWindow = nullptr;
int32_t frameWidth = 0;
int32_t frameHeight = 0;

void createDisplayWindow() {}
// Accepts any size and ignores the depth. The probe depends on the two values kept here, so this
// has to run before it.
int setDisplayMode(int32_t width, int32_t height, int32_t) {
    frameWidth = width;
    frameHeight = height;
    return 1;
}
void releaseSurfaces() {}
void closeDisplay() {}

void probePixelFormat() {
    // Read before the stores below overwrite the field, as this is the only record of the previous
    // buffer; it is freed last, once the block names the new one.
    uint32_t old = currentFrameBuffer();
    uint32_t buffer = runtime::allocBlock(uint32_t(frameWidth * frameHeight * 2));
    guest::store(kInfoFrameBuffer, buffer);
    guest::store(kInfoFrameBuffer2, buffer);
    guest::store(kInfoFrameBuffer3, buffer);
    guest::store(kInfoPitch, frameWidth * 2);
    guest::store(kInfoWidth, frameWidth);
    guest::store(kInfoHeight, frameHeight);
    const PixelFormat fmt{10, 5, 0, 5, 5, 5};
    guest::store(kInfoPixelFormat, fmt);
    if (old) runtime::freeBlock(old);
}
PixelFormat currentPixelFormat() {
    PixelFormat f{};
    guest::load(kInfoPixelFormat, f);
    return f;
}
uint32_t currentFrameBuffer() {
    uint32_t v = 0;
    guest::load(kInfoFrameBuffer, v);
    return v;
}
void presentFrame() {}
void loadPictureItem(int32_t) {}
// Draws nothing but still releases the block, which it finds at index itemCount of the item stack,
// not through a parameter.
void showPicture() { runtime::freeBlock(runtime::itemStack[runtime::itemCount].block); }

}  // namespace display
