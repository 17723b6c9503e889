/*
 * Keeps a full-screen flipping chain in host memory and passes its front buffer to win::screen().
 * The calls build on one another: SetCooperativeLevel with both full-screen flags, then
 * SetDisplayMode, then CreateSurface, which makes the Chain and the Surface objects that reach it
 * through their owner. Flip swaps which buffer is the front and shows it. A lost full screen or a
 * mode switch marks the chain lost, and Lock and Flip then fail until Restore succeeds. Calls that
 * go through probed take a nonzero answer of the probe as their result and do nothing more.
 */
#include "platform/ddraw/ddraw.h"

#include <cstring>
#include <vector>

#include "platform/ddraw/ddraw_probe.h"
#include "platform/ddraw/modes.h"
#include "platform/frame_dump.h"
#include "platform/options.h"
#include "platform/win/screen.h"

namespace ddraw {

namespace {

const Probe* probe = nullptr;

// The probe's answer, or DD_OK to go on.
HRESULT probed(Call call) { return probe ? probe->answer(call) : DD_OK; }

struct PixelMasks {
    uint32_t r, g, b;
};

// 32-bit modes have fixed masks. For other depths a probe's masks come first, if at least one is
// nonzero, and then the 555 or 565 choice of the options.
PixelMasks masksFor(int bpp) {
    if (bpp == 32) return {0xFF0000, 0x00FF00, 0x0000FF};
    if (probe && (probe->masks[0] | probe->masks[1] | probe->masks[2]))
        return {probe->masks[0], probe->masks[1], probe->masks[2]};
    if (platform::options.pixelFormat555) return {0x7C00, 0x03E0, 0x001F};
    return {0xF800, 0x07E0, 0x001F};
}

// Judges by the red mask alone, so a probe's masks with red at 0x7C00 count as 555 too.
bool is555(int bpp) { return bpp == 16 && masksFor(16).r == 0x7C00; }

void fillPixelFormat(DDPIXELFORMAT& pf, int bpp) {
    PixelMasks m = masksFor(bpp);
    pf = DDPIXELFORMAT{};
    pf.dwSize = kPixelFormatSize;
    pf.dwFlags = DDPF_RGB;
    pf.dwRGBBitCount = DWORD(bpp);
    pf.dwRBitMask = m.r;
    pf.dwGBitMask = m.g;
    pf.dwBBitMask = m.b;
}

class DirectDraw;

// The flipping chain: two buffers of the mode's size; `front` names the one shown.
struct Chain {
    int width = 0, height = 0, bpp = 0, pitch = 0;
    std::vector<uint8_t> buffers[2];
    int front = 0;
    bool lost = false;
    uint32_t lossesSeen = 0;  // the screen's count of full-screen losses when last looked at
};

// The chain is lost once the screen has lost the full screen since the chain last looked.
bool isLost(Chain* chain) {
    // Comparing counts notices a loss even when the full screen has come back since. With
    // lossesSeen 2 and a count of 3 the chain becomes lost; on the next call the counts agree, but
    // lost stays set until Restore clears it.
    const uint32_t losses = win::screen().fullscreenLosses();
    if (losses != chain->lossesSeen) chain->lost = true;
    chain->lossesSeen = losses;
    return chain->lost;
}

class Surface final : public IDirectDrawSurface {
public:
    Surface(DirectDraw* owner, bool primary) : owner_(owner), primary_(primary) {}
    HRESULT Lock(RECT* rect, DDSURFACEDESC* desc, DWORD flags, HANDLE event) override;
    HRESULT Unlock(void*) override { return DD_OK; }
    HRESULT Flip(IDirectDrawSurface* target, DWORD flags) override;
    HRESULT Restore() override;
    HRESULT GetPixelFormat(DDPIXELFORMAT* format) override;
    HRESULT GetAttachedSurface(DDSCAPS* caps, IDirectDrawSurface** out) override;
    ULONG Release() override;
    // The primary's 1 is its creator's reference. The back buffer's 1 stands for the chain, so the
    // first GetAttachedSurface makes it 2.
    ULONG refs = 1;

private:
    DirectDraw* owner_;
    bool primary_;
};

// The one object in existence: DirectDrawCreate sets it, Release clears it, and the buffer and
// mode readers at the end look through it.
DirectDraw* live = nullptr;

class DirectDraw final : public IDirectDraw {
public:
    HRESULT SetCooperativeLevel(win::HWND hwnd, DWORD flags) override {
        if (HRESULT r = probed(Call::SetCooperativeLevel)) return r;
        hwnd_ = hwnd;
        // Both flags are needed; with just one of them the level is accepted, but SetDisplayMode
        // then answers DDERR_NOEXCLUSIVEMODE.
        exclusive_ = (flags & (DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN)) == (DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN);
        if (exclusive_) win::screen().enterFullscreen(hwnd);
        return DD_OK;
    }

    HRESULT EnumDisplayModes(DWORD, DDSURFACEDESC*, void* context, LPDDENUMMODESCALLBACK callback) override {
        if (HRESULT r = probed(Call::EnumDisplayModes)) return r;
        if (!callback) return DDERR_INVALIDPARAMS;
        for (const Mode& m : modes_) {
            DDSURFACEDESC desc{};
            desc.dwSize = kSurfaceDescSize;
            desc.dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
            desc.dwWidth = DWORD(m.width);
            desc.dwHeight = DWORD(m.height);
            // The row without padding: 640 pixels at 16 bits give 1280 bytes. A probe's
            // pitchPadding is added only when a chain is made.
            desc.lPitch = m.width * m.bpp / 8;
            fillPixelFormat(desc.ddpfPixelFormat, m.bpp);
            if (callback(&desc, context) == DDENUMRET_CANCEL) break;
        }
        return DD_OK;
    }

    HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bpp) override {
        if (HRESULT r = probed(Call::SetDisplayMode)) return r;
        if (!exclusive_) return DDERR_NOEXCLUSIVEMODE;
        bool listed = false;
        for (const Mode& m : modes_)
            listed = listed || (DWORD(m.width) == width && DWORD(m.height) == height && DWORD(m.bpp) == bpp);
        if (!listed) return DDERR_INVALIDMODE;
        mode_ = {int(width), int(height), int(bpp)};
        // The chain keeps its old size. After a switch from 640x480 to 320x200 Restore answers
        // DDERR_WRONGMODE, and the primary must be released and created again; setting the same
        // mode again needs only a Restore.
        if (chain_) chain_->lost = true;  // a mode switch loses what was made for the old one
        win::screen().setVirtualMode(hwnd_, mode_.width, mode_.height, mode_.bpp);
        return DD_OK;
    }

    HRESULT CreateSurface(DDSURFACEDESC* desc, IDirectDrawSurface** out, void*) override {
        if (out) *out = nullptr;
        if (HRESULT r = probed(Call::CreateSurface)) return r;
        if (!desc || !out || desc->dwSize != kSurfaceDescSize || !(desc->dwFlags & DDSD_CAPS) ||
            !(desc->ddsCaps.dwCaps & DDSCAPS_PRIMARYSURFACE))
            return DDERR_INVALIDPARAMS;
        if (primary_) return DDERR_PRIMARYSURFACEALREADYEXISTS;
        // A width of 0 means that no mode is set, as at the start and after RestoreDisplayMode.
        if (mode_.width == 0) return DDERR_NOEXCLUSIVEMODE;
        auto* chain = new Chain;
        chain->width = mode_.width;
        chain->height = mode_.height;
        chain->bpp = mode_.bpp;
        // For 640x480 at 16 bits with a padding of 16 the pitch is 1280 + 16 = 1296, and each
        // buffer takes 1296 * 480 = 622080 bytes.
        chain->pitch = mode_.width * mode_.bpp / 8 + (probe ? probe->pitchPadding : 0);
        // Starting from the present count keeps losses from before the chain existed from marking
        // it lost.
        chain->lossesSeen = win::screen().fullscreenLosses();
        const size_t bytes = size_t(chain->pitch) * size_t(chain->height);
        bool flipping = (desc->dwFlags & DDSD_BACKBUFFERCOUNT) && desc->dwBackBufferCount >= 1 &&
                        (desc->ddsCaps.dwCaps & DDSCAPS_FLIP);
        chain->buffers[0].assign(bytes, 0);
        // Without flipping the second buffer stays empty, and that emptiness is how Flip and
        // bufferOf tell that there is no back buffer.
        if (flipping) chain->buffers[1].assign(bytes, 0);
        chain_ = chain;
        primary_ = new Surface(this, true);
        back_ = flipping ? new Surface(this, false) : nullptr;
        *out = primary_;
        showFront();
        return DD_OK;
    }

    HRESULT RestoreDisplayMode() override {
        // The chain is left alone here, but a lost one can't be restored until the exclusive level
        // and a mode of its size are set again.
        if (exclusive_) win::screen().leaveFullscreen(hwnd_);
        exclusive_ = false;
        mode_ = {};
        return DD_OK;
    }

    ULONG Release() override {
        // Deletes the surfaces too, whatever their reference counts, so surface pointers a caller
        // still holds are dangling afterwards.
        destroyChain();
        if (exclusive_) RestoreDisplayMode();
        live = nullptr;
        delete this;
        return 0;
    }

    void destroyChain() {
        delete primary_;
        delete back_;
        delete chain_;
        primary_ = back_ = nullptr;
        chain_ = nullptr;
    }

    void showFront() {
        if (!chain_) return;
        const uint8_t* pixels = chain_->buffers[chain_->front].data();
        win::screen().showSurface(hwnd_, pixels, chain_->width, chain_->height, chain_->pitch, chain_->bpp,
                                  is555(chain_->bpp));
    }

    void dumpFront() {
        const uint8_t* pixels = chain_->buffers[chain_->front].data();
        const platform::PixelLayout layout = chain_->bpp != 16 ? platform::PixelLayout::Xrgb8888
                                             : is555(16)       ? platform::PixelLayout::Rgb555
                                                               : platform::PixelLayout::Rgb565;
        platform::dumpFrame(pixels, chain_->width, chain_->height, chain_->pitch, layout);
    }

    std::vector<Mode> modes_ = adapterModes();
    win::HWND hwnd_ = nullptr;
    bool exclusive_ = false;
    Mode mode_{};
    Chain* chain_ = nullptr;
    Surface* primary_ = nullptr;
    Surface* back_ = nullptr;
};

HRESULT Surface::Lock(RECT*, DDSURFACEDESC* desc, DWORD, HANDLE) {
    if (HRESULT r = probed(Call::Lock)) return r;
    Chain* chain = owner_->chain_;
    if (!desc || desc->dwSize != kSurfaceDescSize) return DDERR_INVALIDPARAMS;
    if (isLost(chain)) return DDERR_SURFACELOST;
    // The surfaces are roles, not fixed memory: with front at 1 the back surface means buffer 0,
    // and after a Flip buffer 1. A pointer from an earlier Lock therefore leads to the other role
    // after a Flip, and the caller must lock again.
    int index = primary_ ? chain->front : 1 - chain->front;
    desc->dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_LPSURFACE | DDSD_PIXELFORMAT;
    desc->dwWidth = DWORD(chain->width);
    desc->dwHeight = DWORD(chain->height);
    desc->lPitch = chain->pitch;
    desc->lpSurface = chain->buffers[index].data();
    fillPixelFormat(desc->ddpfPixelFormat, chain->bpp);
    return DD_OK;
}

HRESULT Surface::Flip(IDirectDrawSurface*, DWORD) {
    if (HRESULT r = probed(Call::Flip)) return r;
    Chain* chain = owner_->chain_;
    // Only the primary can flip, and only when the chain was made with a back buffer.
    if (!primary_ || chain->buffers[1].empty()) return DDERR_NOTFOUND;
    if (isLost(chain)) return DDERR_SURFACELOST;
    chain->front = 1 - chain->front;
    owner_->showFront();
    // Frames are dumped for flips only; the showFront calls of CreateSurface and Restore add none.
    owner_->dumpFront();
    return DD_OK;
}

HRESULT Surface::Restore() {
    if (HRESULT r = probed(Call::Restore)) return r;
    Chain* chain = owner_->chain_;
    if (!isLost(chain)) return DD_OK;
    // Restoring needs the exclusive level, a mode of the chain's width and height, and a window
    // that owns the full screen again; until then the chain stays lost.
    if (!owner_->exclusive_ || owner_->mode_.width != chain->width || owner_->mode_.height != chain->height ||
        !win::screen().ownsFullscreen(owner_->hwnd_))
        return DDERR_WRONGMODE;
    // What a lost surface held is gone.
    for (auto& b : chain->buffers) std::memset(b.data(), 0, b.size());
    chain->lost = false;
    owner_->showFront();
    return DD_OK;
}

HRESULT Surface::GetPixelFormat(DDPIXELFORMAT* format) {
    if (HRESULT r = probed(Call::GetPixelFormat)) return r;
    if (!format || format->dwSize != kPixelFormatSize) return DDERR_INVALIDPARAMS;
    fillPixelFormat(*format, owner_->chain_->bpp);
    return DD_OK;
}

HRESULT Surface::GetAttachedSurface(DDSCAPS* caps, IDirectDrawSurface** out) {
    if (out) *out = nullptr;
    if (HRESULT r = probed(Call::GetAttachedSurface)) return r;
    if (!caps || !out) return DDERR_INVALIDPARAMS;
    if (!primary_ || !(caps->dwCaps & DDSCAPS_BACKBUFFER) || !owner_->back_) return DDERR_NOTFOUND;
    owner_->back_->refs++;
    *out = owner_->back_;
    return DD_OK;
}

// The back buffer belongs to the chain: it goes when the primary surface does.
ULONG Surface::Release() {
    if (refs > 0) refs--;
    if (primary_ && refs == 0) {
        // This deletes the primary itself along with the back buffer, so no member may be touched
        // afterwards and the 0 is returned as a constant.
        owner_->destroyChain();
        return 0;
    }
    return refs;
}

}  // namespace

HRESULT DirectDrawCreate(void*, IDirectDraw** out, void*) {
    if (out) *out = nullptr;
    if (HRESULT r = probed(Call::DirectDrawCreate)) return r;
    if (!out) return DDERR_INVALIDPARAMS;
    if (live) return DDERR_GENERIC;
    live = new DirectDraw;
    *out = live;
    return DD_OK;
}

void setProbe(const Probe* p) { probe = p; }

namespace {
// Gives an empty ChainBuffer when there is no object, no chain or no such buffer. The pixels
// belong to the chain and go with it.
ChainBuffer bufferOf(int which) {
    ChainBuffer b;
    if (!live || !live->chain_ || live->chain_->buffers[which].empty()) return b;
    const Chain& c = *live->chain_;
    b.pixels = c.buffers[which].data();
    b.width = c.width;
    b.height = c.height;
    b.pitch = c.pitch;
    b.bpp = c.bpp;
    return b;
}
}  // namespace

ChainBuffer frontBuffer() { return live && live->chain_ ? bufferOf(live->chain_->front) : ChainBuffer{}; }
ChainBuffer backBuffer() { return live && live->chain_ ? bufferOf(1 - live->chain_->front) : ChainBuffer{}; }
int modeWidth() { return live ? live->mode_.width : 0; }
int modeHeight() { return live ? live->mode_.height : 0; }
// Asking also updates lossesSeen, which hides nothing from later calls because lost stays set.
bool chainLost() { return live && live->chain_ && isLost(live->chain_); }

}  // namespace ddraw
