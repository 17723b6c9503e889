/*
 * Puts the frame buffer named by the info block on the screen, unless fast_forward holds presents
 * back and takes over. Both paths get their frame from currentFrame, which checks it against guest
 * memory. Full screen locks the back surface, fills it, unlocks it and flips; the window fills the
 * DIB section and draws that. A path that returns false has dropped the frame, which is then
 * neither logged nor passed to noteFramePresented.
 */
#include "display/present.h"

#include "base/debug_log.h"
#include "base/quit_limits.h"
#include "base/settings.h"
#include "display/display.h"
#include "display/host_info_block.h"
#include "display/present_log.h"
#include "display/present_paths.h"
#include "platform/fast_forward/fast_forward.h"

namespace display {

namespace {

// The frame as the block names it now; a part may have written any address there. A frame
// of no pixels reads nothing, so any address will do for it.
bool currentFrame(Frame& frame) {
    const uint32_t address = currentFrameBuffer();
    const uint64_t bytes = uint64_t(uint32_t(state.frameWidth)) * uint32_t(state.frameHeight) * 2;
    if (state.frameWidth == 0 || state.frameHeight == 0) {
        frame = Frame{nullptr, state.frameWidth, state.frameHeight};
        return true;
    }
    // The 64-bit size is compared before it is narrowed, so an oversized frame can't pass as a
    // small one. A 640 x 400 frame needs 512000 bytes from address on.
    const uint8_t* p = bytes && bytes <= guest::kSize ? guest::ptr(address, uint32_t(bytes)) : nullptr;
    if (!p) {
        base::debugLog("Frame buffer %x out of range, frame dropped.\n", address);
        return false;
    }
    frame = Frame{reinterpret_cast<const uint16_t*>(p), state.frameWidth, state.frameHeight};
    return true;
}

// Gives whether the back buffer is locked in desc; false drops the frame.
bool lockBackSurface(ddraw::DDSURFACEDESC& desc) {
    for (int attempt = 0; attempt < kMaxLockRetries; ++attempt) {
        // Set up afresh for each attempt: Lock needs dwSize filled in, and nothing from a failed
        // try is carried over.
        desc = ddraw::DDSURFACEDESC{};
        desc.dwSize = ddraw::kSurfaceDescSize;
        ddraw::HRESULT r = state.backSurface->Lock(nullptr, &desc, 0, nullptr);
        if (r == ddraw::DD_OK) return true;
        if (r == ddraw::DDERR_SURFACELOST) {
            base::debugLog("Surface Lost\n");
            if (state.primarySurface->Restore() != ddraw::DD_OK) {
                base::debugLog("Restoresurface failed!!\n");
                return false;
            }
            // Restored surfaces have lost their pixels. The next two centred copies clear first,
            // so that the front page and the back page both get clean borders. The loop then tries
            // the lock again.
            state.clearFrames = 2;
            base::debugLog("Surface succesfully restored!\n");
        } else {
            // Any error but a lost surface lands here, whatever its cause, so a lasting one ends
            // only when the attempts run out.
            base::debugLog("Still drawing, retrying.\n");
        }
    }
    base::debugLog("Lock failed %i times, frame dropped.\n", kMaxLockRetries);
    return false;
}

// Gives whether the frame reached the front.
bool flipPages() {
    for (int attempt = 0; attempt < kMaxLockRetries; ++attempt) {
        ddraw::HRESULT r = state.primarySurface->Flip(nullptr, 0);
        if (r == ddraw::DD_OK) return true;
        if (r == ddraw::DDERR_WASSTILLDRAWING) continue;
        if (r == ddraw::DDERR_SURFACELOST) {
            base::debugLog("Surface lost (flip)\n");
            if (state.primarySurface->Restore() != ddraw::DD_OK) {
                base::debugLog("Surface could not be restored!\n");
                return false;
            }
            state.clearFrames = 2;
            base::debugLog("Surface succesfully restored.\n");
            // The frame just drawn was lost with the surface, so flipping again would show nothing
            // useful; this present counts as dropped.
            return false;
        }
        base::debugLog("Weird error. (flip)\n");
        return false;
    }
    base::debugLog("Flip still drawing after %i tries, frame dropped.\n", kMaxLockRetries);
    return false;
}

bool presentFullscreen() {
    if (!base::appActive) {
        base::debugLog("Copying but not active!\n");
        return false;
    }
    if (!state.primarySurface || !state.backSurface) {
        base::debugLog("No surfaces, frame dropped.\n");
        return false;
    }
    // The frame is checked before the lock, so a bad address can return without having to unlock.
    Frame frame{};
    if (!currentFrame(frame)) return false;
    ddraw::DDSURFACEDESC desc{};
    if (!lockBackSurface(desc)) return false;
    const Target surface{static_cast<uint8_t*>(desc.lpSurface), int32_t(desc.dwWidth), int32_t(desc.dwHeight),
                         desc.lPitch};
    // Rows are written as 16-bit pixels, so the pitch must be even and cover the width: 640 pixels
    // need at least 1280 bytes. From here on each way out has to unlock the surface.
    if (!surface.pixels || surface.width <= 0 || surface.height <= 0 ||
        surface.pitch < std::ptrdiff_t(surface.width) * 2 || surface.pitch % 2) {
        base::debugLog("Locked surface unusable, frame dropped.\n");
        state.backSurface->Unlock(desc.lpSurface);
        return false;
    }
    if ((surface.height == state.frameHeight && surface.width == state.frameWidth) ||
        !base::settings.resizeToFullscreen) {
        // clearFrames is counted down only on this path. Scaling covers the whole surface and
        // needs no clear, so it leaves the count for a later centred frame.
        copyCentred(frame, surface, state.clearFrames != 0);
        if (state.clearFrames) state.clearFrames--;
    } else {
        scaleToSurface(frame, surface);
    }
    // The back surface has to be unlocked before it can be flipped.
    state.backSurface->Unlock(desc.lpSurface);
    return flipPages();
}

bool presentWindowed() {
    const bool twice = base::settings.doubleSize != 0;
    const int w = twice ? 640 : 320, h = twice ? 400 : 200;
    // fillDib gets only a pointer and the flag, no size, so the DIB section must match exactly
    // what the flag implies before anything is written to it.
    if (!state.dibBits || state.dibHeader.biWidth != w || state.dibHeader.biHeight != h ||
        state.dibHeader.biBitCount != 16) {
        base::debugLog("No DIB section, frame dropped.\n");
        return false;
    }
    Frame frame{};
    if (!currentFrame(frame)) return false;
    // The windowed paths would read a pixel of a frame that has none.
    if (frame.width == 0 || frame.height == 0) {
        base::debugLog("Empty frame, frame dropped.\n");
        return false;
    }
    fillDib(frame, state.dibBits, twice);
    win::HDC dc = win::GetDC(state.mainWindow);
    drawdib::DrawDibBegin(state.drawDibHandle, dc, w, h, &state.dibHeader, w, h, 0);
    // The result is kept in a variable so that the window's DC is released whether or not the draw
    // worked.
    bool drawn = drawdib::DrawDibDraw(state.drawDibHandle, dc, 0, 0, w, h, &state.dibHeader, state.dibBits, 0,
                                      0, w, h, 0) != 0;
    win::ReleaseDC(state.mainWindow, dc);
    return drawn;
}

}  // namespace

void presentFrame() {
    if (fast_forward::presentsHeldBack()) return fast_forward::present();
    bool shown = base::settings.fullscreen ? presentFullscreen() : presentWindowed();
    if (!shown) return;
    logPresent(currentFrameBuffer());
    base::noteFramePresented(display::state.mainWindow);
}

}  // namespace display
