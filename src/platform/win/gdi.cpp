/*
 * Answers metric and device queries from the screen backend's desktop size, and keeps DIB sections
 * as plain heap memory. CreateDIBSection enters each bitmap in a set, which DeleteObject consults
 * before it frees anything and liveBitmaps counts.
 */
#include "platform/win/gdi.h"

#include <cstdlib>
#include <set>

#include "platform/win/screen.h"
#include "platform/win/windows.h"

namespace win {

struct Bitmap {
    void* bits;
};

namespace {
std::set<HBITMAP> bitmaps;

void desktop(int* w, int* h, int* wMm, int* hMm) { screen().desktop(w, h, wMm, hMm); }
}  // namespace

int GetSystemMetrics(int index) {
    int w = 0, h = 0, wMm = 0, hMm = 0;
    switch (index) {
        case SM_CXSCREEN: desktop(&w, &h, &wMm, &hMm); return w;
        case SM_CYSCREEN: desktop(&w, &h, &wMm, &hMm); return h;
        default: return 0;  // SM_CXFRAME, SM_CYFRAME, SM_CYCAPTION: no decorations of ours
    }
}

HDC GetDC(HWND hwnd) {
    if (!isWindow(hwnd)) return nullptr;
    return new DeviceContext{hwnd};
}

int ReleaseDC(HWND, HDC dc) {
    if (!dc) return 0;
    delete dc;
    return 1;
}

int GetDeviceCaps(HDC, int index) {
    int w = 0, h = 0, wMm = 0, hMm = 0;
    desktop(&w, &h, &wMm, &hMm);
    switch (index) {
        case HORZRES: return w;
        case VERTRES: return h;
        // Never 0, so a caller can divide by the millimetres.
        case HORZSIZE: return wMm > 0 ? wMm : 1;
        case VERTSIZE: return hMm > 0 ? hMm : 1;
        case BITSPIXEL: return 32;
        default: return 0;
    }
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT, void** bits, HANDLE, DWORD) {
    if (bits) *bits = nullptr;
    if (!info || !bits) return nullptr;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    // Widened before the sign changes, since the lowest int32_t has no positive counterpart.
    int64_t rows = h.biHeight < 0 ? -int64_t(h.biHeight) : h.biHeight;
    if (h.biWidth <= 0 || rows == 0 || (h.biBitCount != 16 && h.biBitCount != 32) || h.biWidth > 16384 ||
        rows > 16384)
        return nullptr;
    // Bits are rounded up to whole 32-bit units: 3 pixels of 16 bits are 48, (48 + 31) / 32 = 2
    // units, so 8 bytes a row.
    int64_t stride = (int64_t(h.biWidth) * h.biBitCount + 31) / 32 * 4;
    void* memory = std::calloc(size_t(stride * rows), 1);
    if (!memory) return nullptr;
    auto* bitmap = new Bitmap{memory};
    bitmaps.insert(bitmap);
    *bits = memory;
    return bitmap;
}

BOOL DeleteObject(HGDIOBJ object) {
    // The handle is looked up before it is dereferenced, so null or a pointer not in the set gives
    // FALSE.
    auto it = bitmaps.find(static_cast<HBITMAP>(object));
    if (it == bitmaps.end()) return FALSE;
    std::free((*it)->bits);
    delete *it;
    bitmaps.erase(it);
    return TRUE;
}

int liveBitmaps() { return int(bitmaps.size()); }

}  // namespace win
