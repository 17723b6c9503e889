#pragma once
// The DirectDraw shape: exclusive full-screen display modes, a primary surface with one
// back buffer in host memory that Flip swaps, lock, restore and the pixel format. Flip
// hands the front buffer to the screen backend (win/screen.h).
#include <cstdint>

#include "platform/win/types.h"

namespace ddraw {

using HRESULT = int32_t;
using ULONG = uint32_t;
using DWORD = win::DWORD;
using HANDLE = void*;

constexpr HRESULT makeResult(uint32_t code) { return HRESULT(0x88760000u + code); }
constexpr HRESULT DD_OK = 0;
constexpr HRESULT DDERR_GENERIC = HRESULT(0x80004005u);
constexpr HRESULT DDERR_INVALIDPARAMS = HRESULT(0x80070057u);
constexpr HRESULT DDERR_INVALIDMODE = makeResult(120);
constexpr HRESULT DDERR_NOEXCLUSIVEMODE = makeResult(225);
constexpr HRESULT DDERR_NOTFOUND = makeResult(255);
constexpr HRESULT DDERR_SURFACELOST = makeResult(450);
constexpr HRESULT DDERR_WASSTILLDRAWING = makeResult(540);
constexpr HRESULT DDERR_PRIMARYSURFACEALREADYEXISTS = makeResult(564);
constexpr HRESULT DDERR_WRONGMODE = makeResult(587);

constexpr HRESULT DDENUMRET_CANCEL = 0;
constexpr HRESULT DDENUMRET_OK = 1;

constexpr DWORD DDSCL_FULLSCREEN = 0x1;
constexpr DWORD DDSCL_EXCLUSIVE = 0x10;

constexpr DWORD DDSD_CAPS = 0x1;
constexpr DWORD DDSD_HEIGHT = 0x2;
constexpr DWORD DDSD_WIDTH = 0x4;
constexpr DWORD DDSD_PITCH = 0x8;
constexpr DWORD DDSD_BACKBUFFERCOUNT = 0x20;
constexpr DWORD DDSD_LPSURFACE = 0x800;
constexpr DWORD DDSD_PIXELFORMAT = 0x1000;

constexpr DWORD DDSCAPS_BACKBUFFER = 0x4;
constexpr DWORD DDSCAPS_COMPLEX = 0x8;
constexpr DWORD DDSCAPS_FLIP = 0x10;
constexpr DWORD DDSCAPS_PRIMARYSURFACE = 0x200;

constexpr DWORD DDPF_RGB = 0x40;

constexpr DWORD kSurfaceDescSize = 108;  // the dwSize of DDSURFACEDESC in the 32-bit API
constexpr DWORD kPixelFormatSize = 32;

struct DDPIXELFORMAT {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwFourCC;
    DWORD dwRGBBitCount;
    DWORD dwRBitMask;
    DWORD dwGBitMask;
    DWORD dwBBitMask;
    DWORD dwRGBAlphaBitMask;
};
static_assert(sizeof(DDPIXELFORMAT) == 32);

struct DDSCAPS {
    DWORD dwCaps;
};

struct DDCOLORKEY {
    DWORD dwColorSpaceLowValue;
    DWORD dwColorSpaceHighValue;
};

struct DDSURFACEDESC {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwHeight;
    DWORD dwWidth;
    int32_t lPitch;
    DWORD dwBackBufferCount;
    DWORD dwRefreshRate;
    DWORD dwAlphaBitDepth;
    DWORD dwReserved;
    void* lpSurface;
    DDCOLORKEY ddckCKDestOverlay;
    DDCOLORKEY ddckCKDestBlt;
    DDCOLORKEY ddckCKSrcOverlay;
    DDCOLORKEY ddckCKSrcBlt;
    DDPIXELFORMAT ddpfPixelFormat;
    DDSCAPS ddsCaps;
};

struct RECT {
    int32_t left, top, right, bottom;
};

using LPDDENUMMODESCALLBACK = HRESULT (*)(DDSURFACEDESC* desc, void* context);

struct IDirectDrawSurface {
    virtual HRESULT Lock(RECT* rect, DDSURFACEDESC* desc, DWORD flags, HANDLE event) = 0;
    virtual HRESULT Unlock(void* pixels) = 0;
    virtual HRESULT Flip(IDirectDrawSurface* target, DWORD flags) = 0;
    virtual HRESULT Restore() = 0;
    virtual HRESULT GetPixelFormat(DDPIXELFORMAT* format) = 0;
    virtual HRESULT GetAttachedSurface(DDSCAPS* caps, IDirectDrawSurface** out) = 0;
    virtual ULONG Release() = 0;

protected:
    ~IDirectDrawSurface() = default;
};

struct IDirectDraw {
    virtual HRESULT SetCooperativeLevel(win::HWND hwnd, DWORD flags) = 0;
    virtual HRESULT EnumDisplayModes(DWORD flags, DDSURFACEDESC* filter, void* context,
                                     LPDDENUMMODESCALLBACK callback) = 0;
    virtual HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bpp) = 0;
    virtual HRESULT CreateSurface(DDSURFACEDESC* desc, IDirectDrawSurface** out, void* outer) = 0;
    virtual HRESULT RestoreDisplayMode() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IDirectDraw() = default;
};

// One DirectDraw object at a time; a second create fails until the first is released.
// When the screen reports that the full screen was taken away (focus lost, minimised), the
// surfaces are lost from the next call on until a Restore succeeds.
HRESULT DirectDrawCreate(void* driverGuid, IDirectDraw** out, void* outer);

}  // namespace ddraw
