#include <cstring>

#include "archive/archive.h"
#include "base/debug_log.h"
#include "base/settings.h"
#include "display/display.h"
#include "platform/win/messages.h"
#include "platform/win/video_backend.h"
#include "platform/win/windows.h"

namespace display {

State state;

namespace {

constexpr ddraw::DWORD kCooperativeLevel = ddraw::DDSCL_EXCLUSIVE | ddraw::DDSCL_FULLSCREEN;

// Multiplied as unsigned because signed overflow is undefined; a huge mode wraps instead.
int32_t area(int32_t w, int32_t h) { return int32_t(uint32_t(w) * uint32_t(h)); }

win::HWND createWindow(win::DWORD style, int width, int height) {
    // One byte longer than the title and zeroed, so the caption ends in a NUL even when the title
    // fills its array.
    char caption[sizeof archive::windowTitle + 1] = {};
    std::memcpy(caption, archive::windowTitle, sizeof archive::windowTitle);
    return win::CreateWindowExA(0, "KORVANEL", caption, style, 200, 200, width, height, nullptr, nullptr,
                                nullptr, nullptr);
}

void showAndFocus() {
    win::ShowWindow(state.mainWindow, win::SW_SHOW);
    win::UpdateWindow(state.mainWindow);
    win::SetFocus(state.mainWindow);
}

void createFullscreen() {
    state.mainWindow = createWindow(win::WS_POPUP, 326, 225);
    showAndFocus();
    if (!fullscreenAvailable()) return;  // no library to load
    if (ddraw::DirectDrawCreate(nullptr, &state.directDraw, nullptr) != ddraw::DD_OK) {
        base::debugLog("DirectDrawCreate failed!\n");
        state.directDraw = nullptr;
        return;
    }
    win::SetCursor(nullptr);
    state.directDraw->SetCooperativeLevel(state.mainWindow, kCooperativeLevel);
    state.modeCount = 0;
    state.directDraw->EnumDisplayModes(0, nullptr, nullptr, addModeRecord);
    state.displayReady = true;
}

void createWindowed() {
    const bool twice = base::settings.doubleSize != 0;
    state.mainWindow = createWindow(win::WS_CAPTION | win::WS_SYSMENU | win::WS_MINIMIZEBOX,
                                    twice ? 646 : 326, twice ? 505 : 225);
    showAndFocus();
    state.displayReady = true;
}

// The mode to set for a request, or false: the last exact match, else the smallest mode
// that holds the request at its depth (the first of equal area).
bool chooseMode(int32_t width, int32_t height, int32_t depth, ModeRecord& chosen) {
    bool found = false;
    for (int32_t i = 0; i < state.modeCount; ++i) {
        const ModeRecord& m = state.modeList[i];
        if (m.width == width && m.height == height && m.depth == depth) {
            chosen = m;
            found = true;
        }
    }
    if (found) return true;
    int32_t bestArea = 100000000;
    for (int32_t i = 0; i < state.modeCount; ++i) {
        const ModeRecord& m = state.modeList[i];
        if (m.width >= width && m.height >= height && m.depth == depth &&
            area(m.width, m.height) < bestArea) {
            bestArea = area(m.width, m.height);
            chosen = m;
            found = true;
        }
    }
    return found;
}

int setFullscreenMode(int32_t width, int32_t height, int32_t depth) {
    if (!state.displayReady) return 0;
    if (state.backSurface) {
        state.backSurface->Release();
        state.backSurface = nullptr;
    }
    if (state.primarySurface) {
        state.primarySurface->Release();
        state.primarySurface = nullptr;
    }
    ModeRecord mode{};
    if (!chooseMode(width, height, depth, mode)) return 0;
    if (state.directDraw->SetDisplayMode(ddraw::DWORD(mode.width), ddraw::DWORD(mode.height),
                                         ddraw::DWORD(depth)) != ddraw::DD_OK)
        return 0;
    ddraw::DDSURFACEDESC desc{};
    desc.dwSize = ddraw::kSurfaceDescSize;
    desc.dwFlags = ddraw::DDSD_CAPS | ddraw::DDSD_BACKBUFFERCOUNT;
    desc.dwBackBufferCount = 1;
    desc.ddsCaps.dwCaps = ddraw::DDSCAPS_PRIMARYSURFACE | ddraw::DDSCAPS_FLIP | ddraw::DDSCAPS_COMPLEX;
    if (state.directDraw->CreateSurface(&desc, &state.primarySurface, nullptr) != ddraw::DD_OK) {
        state.primarySurface = nullptr;
        return 0;
    }
    ddraw::DDSCAPS caps{ddraw::DDSCAPS_BACKBUFFER};
    if (state.primarySurface->GetAttachedSurface(&caps, &state.backSurface) != ddraw::DD_OK) {
        state.backSurface = nullptr;
        return 0;
    }
    state.frameWidth = width;
    state.frameHeight = height;
    state.clearFrames = 2;
    return 1;
}

void releaseDib() {
    if (state.dibBitmap) win::DeleteObject(state.dibBitmap);
    if (state.drawDibHandle) drawdib::DrawDibClose(state.drawDibHandle);
    state.dibBitmap = nullptr;
    state.dibBits = nullptr;
    state.drawDibHandle = nullptr;
}

int setWindowedMode(int32_t width, int32_t height, int32_t depth) {
    const bool twice = base::settings.doubleSize != 0;
    const int w = twice ? 640 : 320, h = twice ? 400 : 200;
    win::SetWindowPos(state.mainWindow, nullptr, 0, 0, win::GetSystemMetrics(win::SM_CXFRAME) + w,
                      win::GetSystemMetrics(win::SM_CYCAPTION) + win::GetSystemMetrics(win::SM_CYFRAME) + h,
                      win::SWP_NOMOVE);
    if (base::settings.alwaysOnTop)
        win::SetWindowPos(state.mainWindow, win::HWND_TOPMOST, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE);
    win::HDC dc = win::GetDC(state.mainWindow);
    win::BITMAPINFO info{};
    win::BITMAPINFOHEADER& hdr = info.bmiHeader;
    hdr.biSize = 40;
    hdr.biWidth = w;
    hdr.biHeight = h;
    hdr.biPlanes = 1;
    hdr.biBitCount = uint16_t(depth);
    hdr.biCompression = win::BI_RGB;
    hdr.biSizeImage = 0;
    hdr.biXPelsPerMeter = win::GetDeviceCaps(dc, win::HORZRES) * 1000 / win::GetDeviceCaps(dc, win::HORZSIZE);
    hdr.biYPelsPerMeter = win::GetDeviceCaps(dc, win::VERTRES) * 1000 / win::GetDeviceCaps(dc, win::VERTSIZE);
    hdr.biClrUsed = 0;
    hdr.biClrImportant = 0;
    void* bits = nullptr;
    win::HBITMAP bitmap = win::CreateDIBSection(dc, &info, win::DIB_RGB_COLORS, &bits, nullptr, 0);
    win::ReleaseDC(state.mainWindow, dc);
    releaseDib();
    state.dibHeader = hdr;
    state.dibBitmap = bitmap;
    state.dibBits = static_cast<uint16_t*>(bits);
    state.drawDibHandle = drawdib::DrawDibOpen();
    state.frameWidth = width;
    state.frameHeight = height;
    return 1;
}

}  // namespace

bool fullscreenAvailable() { return win::startVideo(); }

void createDisplayWindow() {
    // A run played again (--watch) keeps the window of the one before.
    if (state.mainWindow && win::isWindow(state.mainWindow)) return;
    win::startVideo();
    if (base::settings.fullscreen)
        createFullscreen();
    else
        createWindowed();
}

ddraw::HRESULT addModeRecord(ddraw::DDSURFACEDESC* desc, void*) {
    // Room for kMaxModes records; an adapter that reports more is cut off there.
    if (!desc || state.modeCount >= kMaxModes) return ddraw::DDENUMRET_CANCEL;
    ModeRecord& m = state.modeList[state.modeCount];
    m.width = int32_t(desc->dwWidth);
    m.height = int32_t(desc->dwHeight);
    m.depth = int32_t(desc->ddpfPixelFormat.dwRGBBitCount);
    base::debugLog("Found mode. x: %i y: %i depth: %i\n", m.width, m.height, m.depth);
    state.modeCount++;
    return ddraw::DDENUMRET_OK;
}

int setDisplayMode(int32_t width, int32_t height, int32_t depth) {
    if (width == state.frameWidth && height == state.frameHeight) return 1;
    return base::settings.fullscreen ? setFullscreenMode(width, height, depth)
                                     : setWindowedMode(width, height, depth);
}

void releaseSurfaces() {
    if (!base::settings.fullscreen || !state.displayReady || !state.primarySurface) return;
    state.primarySurface->Release();
    state.primarySurface = nullptr;
    state.backSurface = nullptr;
}

void closeDisplay() {
    if (state.displayReady) {
        releaseSurfaces();
        state.displayReady = false;
        if (state.directDraw) {  // only a full-screen run makes one
            state.directDraw->RestoreDisplayMode();
            state.directDraw->Release();
            state.directDraw = nullptr;
        }
    }
    // A full-screen window whose DirectDraw never came up goes as well.
    if (state.mainWindow) win::DestroyWindow(state.mainWindow);
    state.mainWindow = nullptr;
    // What the run left unread (a late Esc, its quit) must not reach the next run's window,
    // which may even get the same handle.
    win::resetQueue();
    releaseDib();
    // Where the window system needs it, the next run starts it afresh (see stopVideo).
    win::stopVideo();
}

}  // namespace display
