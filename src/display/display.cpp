#include <cstring>

#include "archive/archive.h"
#include "base/debug_log.h"
#include "base/settings.h"
#include "display/display.h"
#include "platform/win/messages.h"
#include "platform/win/video_backend.h"
#include "platform/win/windows.h"

namespace display {

win::HWND mainWindow = nullptr;
bool displayReady = false;
ddraw::IDirectDraw* directDraw = nullptr;
ddraw::IDirectDrawSurface* primarySurface = nullptr;
ddraw::IDirectDrawSurface* backSurface = nullptr;
int32_t frameWidth = 0;
int32_t frameHeight = 0;
int32_t clearFrames = 0;
int32_t modeCount = 0;
ModeRecord modeList[kMaxModes];
win::BITMAPINFOHEADER dibHeader{};
uint16_t* dibBits = nullptr;
win::HBITMAP dibBitmap = nullptr;
drawdib::HDRAWDIB drawDibHandle = nullptr;

namespace {

constexpr ddraw::DWORD kCooperativeLevel = ddraw::DDSCL_EXCLUSIVE | ddraw::DDSCL_FULLSCREEN;

int32_t area(int32_t w, int32_t h) { return int32_t(uint32_t(w) * uint32_t(h)); }

win::HWND createWindow(win::DWORD style, int width, int height) {
    char caption[sizeof archive::windowTitle + 1] = {};
    std::memcpy(caption, archive::windowTitle, sizeof archive::windowTitle);
    return win::CreateWindowExA(0, "KORVANEL", caption, style, 200, 200, width, height, nullptr, nullptr,
                                nullptr, nullptr);
}

void showAndFocus() {
    win::ShowWindow(mainWindow, win::SW_SHOW);
    win::UpdateWindow(mainWindow);
    win::SetFocus(mainWindow);
}

void createFullscreen() {
    mainWindow = createWindow(win::WS_POPUP, 326, 225);
    showAndFocus();
    if (!fullscreenAvailable()) return;  // no library to load
    if (ddraw::DirectDrawCreate(nullptr, &directDraw, nullptr) != ddraw::DD_OK) {
        base::debugLog("DirectDrawCreate failed!\n");
        directDraw = nullptr;
        return;
    }
    win::SetCursor(nullptr);
    directDraw->SetCooperativeLevel(mainWindow, kCooperativeLevel);
    modeCount = 0;
    directDraw->EnumDisplayModes(0, nullptr, nullptr, addModeRecord);
    displayReady = true;
}

void createWindowed() {
    const bool twice = base::settings.doubleSize != 0;
    mainWindow = createWindow(win::WS_CAPTION | win::WS_SYSMENU | win::WS_MINIMIZEBOX, twice ? 646 : 326,
                              twice ? 505 : 225);
    showAndFocus();
    displayReady = true;
}

// The mode to set for a request, or false: the last exact match, else the smallest mode
// that holds the request at its depth (the first of equal area).
bool chooseMode(int32_t width, int32_t height, int32_t depth, ModeRecord& chosen) {
    bool found = false;
    for (int32_t i = 0; i < modeCount; ++i) {
        const ModeRecord& m = modeList[i];
        if (m.width == width && m.height == height && m.depth == depth) {
            chosen = m;
            found = true;
        }
    }
    if (found) return true;
    int32_t bestArea = 100000000;
    for (int32_t i = 0; i < modeCount; ++i) {
        const ModeRecord& m = modeList[i];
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
    if (!displayReady) return 0;
    if (backSurface) {
        backSurface->Release();
        backSurface = nullptr;
    }
    if (primarySurface) {
        primarySurface->Release();
        primarySurface = nullptr;
    }
    ModeRecord mode{};
    if (!chooseMode(width, height, depth, mode)) return 0;
    if (directDraw->SetDisplayMode(ddraw::DWORD(mode.width), ddraw::DWORD(mode.height),
                                   ddraw::DWORD(depth)) != ddraw::DD_OK)
        return 0;
    ddraw::DDSURFACEDESC desc{};
    desc.dwSize = ddraw::kSurfaceDescSize;
    desc.dwFlags = ddraw::DDSD_CAPS | ddraw::DDSD_BACKBUFFERCOUNT;
    desc.dwBackBufferCount = 1;
    desc.ddsCaps.dwCaps = ddraw::DDSCAPS_PRIMARYSURFACE | ddraw::DDSCAPS_FLIP | ddraw::DDSCAPS_COMPLEX;
    if (directDraw->CreateSurface(&desc, &primarySurface, nullptr) != ddraw::DD_OK) {
        primarySurface = nullptr;
        return 0;
    }
    ddraw::DDSCAPS caps{ddraw::DDSCAPS_BACKBUFFER};
    if (primarySurface->GetAttachedSurface(&caps, &backSurface) != ddraw::DD_OK) {
        backSurface = nullptr;
        return 0;
    }
    frameWidth = width;
    frameHeight = height;
    clearFrames = 2;
    return 1;
}

void releaseDib() {
    if (dibBitmap) win::DeleteObject(dibBitmap);
    if (drawDibHandle) drawdib::DrawDibClose(drawDibHandle);
    dibBitmap = nullptr;
    dibBits = nullptr;
    drawDibHandle = nullptr;
}

int setWindowedMode(int32_t width, int32_t height, int32_t depth) {
    const bool twice = base::settings.doubleSize != 0;
    const int w = twice ? 640 : 320, h = twice ? 400 : 200;
    win::SetWindowPos(mainWindow, nullptr, 0, 0, win::GetSystemMetrics(win::SM_CXFRAME) + w,
                      win::GetSystemMetrics(win::SM_CYCAPTION) + win::GetSystemMetrics(win::SM_CYFRAME) + h,
                      win::SWP_NOMOVE);
    if (base::settings.alwaysOnTop)
        win::SetWindowPos(mainWindow, win::HWND_TOPMOST, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE);
    win::HDC dc = win::GetDC(mainWindow);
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
    win::ReleaseDC(mainWindow, dc);
    releaseDib();
    dibHeader = hdr;
    dibBitmap = bitmap;
    dibBits = static_cast<uint16_t*>(bits);
    drawDibHandle = drawdib::DrawDibOpen();
    frameWidth = width;
    frameHeight = height;
    return 1;
}

}  // namespace

bool fullscreenAvailable() { return win::startVideo(); }

void createDisplayWindow() {
    win::startVideo();
    if (base::settings.fullscreen)
        createFullscreen();
    else
        createWindowed();
}

ddraw::HRESULT addModeRecord(ddraw::DDSURFACEDESC* desc, void*) {
    // Room for kMaxModes records; an adapter that reports more is cut off there.
    if (!desc || modeCount >= kMaxModes) return ddraw::DDENUMRET_CANCEL;
    ModeRecord& m = modeList[modeCount];
    m.width = int32_t(desc->dwWidth);
    m.height = int32_t(desc->dwHeight);
    m.depth = int32_t(desc->ddpfPixelFormat.dwRGBBitCount);
    base::debugLog("Found mode. x: %i y: %i depth: %i\n", m.width, m.height, m.depth);
    modeCount++;
    return ddraw::DDENUMRET_OK;
}

int setDisplayMode(int32_t width, int32_t height, int32_t depth) {
    if (width == frameWidth && height == frameHeight) return 1;
    return base::settings.fullscreen ? setFullscreenMode(width, height, depth)
                                     : setWindowedMode(width, height, depth);
}

void releaseSurfaces() {
    if (!base::settings.fullscreen || !displayReady || !primarySurface) return;
    primarySurface->Release();
    primarySurface = nullptr;
    backSurface = nullptr;
}

void closeDisplay() {
    if (displayReady) {
        releaseSurfaces();
        displayReady = false;
        if (directDraw) {  // only a full-screen run makes one
            directDraw->RestoreDisplayMode();
            directDraw->Release();
            directDraw = nullptr;
        }
    }
    // A full-screen window whose DirectDraw never came up goes as well.
    if (mainWindow) win::DestroyWindow(mainWindow);
    mainWindow = nullptr;
    // What the run left unread (a late Esc, its quit) must not reach the next run's window,
    // which may even get the same handle.
    win::resetQueue();
    releaseDib();
    // Every run starts the window system afresh (see stopVideo).
    win::stopVideo();
}

}  // namespace display
