/*
 * Works out which bits of a 16-bit pixel hold each colour, allocates a frame buffer and publishes
 * both in the guest's info block. switchFrame sets the mode before it probes, because the probe
 * reads the surface and the frame size from state. The current... functions read the block again
 * on each call, so they give whatever a part has written there since.
 */
#include "display/host_info_block.h"
#include "base/debug_log.h"
#include "base/part_memory.h"
#include "base/settings.h"
#include "display/display.h"

namespace display {

namespace {
// The buffer this module handed out last; the block's own field may hold anything a part
// wrote, so it is never the one freed.
base::Block handedOut = 0;
bool formatFound = false;

void probeSurface(PixelFormat& f) {
    // Without surfaces (a failed setDisplayMode) the block keeps its last format.
    if (!state.primarySurface) return;
    ddraw::DDPIXELFORMAT pf{};
    pf.dwSize = ddraw::kPixelFormatSize;
    state.primarySurface->GetPixelFormat(&pf);
    base::debugLog("Check components: %x %x %x\n", pf.dwRBitMask, pf.dwGBitMask, pf.dwBBitMask);
    maskToField(pf.dwRBitMask, f.redShift, f.redBits);
    maskToField(pf.dwGBitMask, f.greenShift, f.greenBits);
    maskToField(pf.dwBBitMask, f.blueShift, f.blueBits);
}

base::Block newFrameBuffer() {
    // Positive sizes multiply in 64 bits without wrapping. A negative one gives a meaningless
    // product, which the next check rejects before it is used.
    const uint64_t bytes = uint64_t(uint32_t(state.frameWidth)) * uint32_t(state.frameHeight) * 2;
    if (state.frameWidth <= 0 || state.frameHeight <= 0) return 0;
    if (bytes > guest::kSize) {
        base::debugLog("Frame buffer of %ix%i too large.\n", state.frameWidth, state.frameHeight);
        return 0;
    }
    return base::allocBlock(uint32_t(bytes));
}
}  // namespace

void maskToField(uint32_t mask, uint8_t& shift, uint8_t& bits) {
    if (mask == 0) return;
    shift = 0;
    bits = 0;
    // For 0x07E0 five shifts reach the first one bit, so shift is 5, and six more use up the run,
    // so bits is 6. A zero mask would loop here forever, hence the early return.
    while (!(mask & 1)) {
        mask >>= 1;
        shift++;
    }
    while (mask & 1) {
        mask >>= 1;
        bits++;
    }
}

void probePixelFormat() {
    PixelFormat f = currentPixelFormat();
    formatFound = !base::settings.fullscreen || state.primarySurface;
    if (base::settings.fullscreen)
        probeSurface(f);
    else
        f = PixelFormat{10, 5, 0, 5, 5, 5};
    guest::store(kInfoPixelFormat, f);

    base::Block buffer = newFrameBuffer();
    guest::store(kInfoFrameBuffer, buffer);
    guest::store(kInfoFrameBuffer2, buffer);
    guest::store(kInfoFrameBuffer3, buffer);
    guest::store(kInfoPitch, int32_t(uint32_t(state.frameWidth) * 2));
    guest::store(kInfoWidth, state.frameWidth);
    guest::store(kInfoHeight, state.frameHeight);
    // Freed only once the block names the new buffer. After a failed allocation handedOut becomes
    // 0, so the old buffer is not freed twice.
    if (handedOut) base::freeBlock(handedOut);
    handedOut = buffer;
}

PixelFormat currentPixelFormat() {
    PixelFormat f{};
    guest::load(kInfoPixelFormat, f);
    return f;
}

bool probeFoundFormat() { return formatFound; }

uint32_t currentFrameBuffer() {
    uint32_t v = 0;
    guest::load(kInfoFrameBuffer, v);
    return v;
}

void switchFrame(int32_t width, int32_t height, const char* logLine) {
    setDisplayMode(width, height, 16);
    base::debugLog("%s", logLine);
    base::debugLogFlush();
    probePixelFormat();
}

}  // namespace display
