#pragma once
// The GDI calls the display needs: system metrics, device contexts and their caps, and
// 16-bit DIB sections in host memory. Sizes come from the screen backend (screen.h).
#include <cstdint>

#include "platform/win/types.h"

namespace win {

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr DWORD BI_RGB = 0;
constexpr UINT DIB_RGB_COLORS = 0;

struct BITMAPINFOHEADER {
    DWORD biSize;
    int32_t biWidth;
    int32_t biHeight;  // positive: rows stored bottom row first
    uint16_t biPlanes;
    uint16_t biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct RGBQUAD {
    uint8_t rgbBlue, rgbGreen, rgbRed, rgbReserved;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

struct DeviceContext {
    HWND hwnd;
};

struct Bitmap;
using HBITMAP = Bitmap*;
using HGDIOBJ = void*;
using HANDLE = void*;

// The frame metrics are 0: a window's outer size is its client area.
int GetSystemMetrics(int index);
HDC GetDC(HWND hwnd);  // null for a window that does not exist
int ReleaseDC(HWND hwnd, HDC dc);
int GetDeviceCaps(HDC dc, int index);  // HORZRES, VERTRES, HORZSIZE, VERTSIZE, BITSPIXEL

// Zero-filled pixel memory with rows padded to 4 bytes; *bits points at it until the
// bitmap is deleted. Null (and *bits null) for a size or depth it can't hold.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset);
BOOL DeleteObject(HGDIOBJ object);  // a bitmap from CreateDIBSection
int liveBitmaps();                  // not yet deleted, for leak checks

}  // namespace win
