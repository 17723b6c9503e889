#pragma once
// The run's window and display modes: full-screen through the DirectDraw stand-in, or a
// window showing a 16-bit DIB section through DrawDib.
#include <cstdint>

#include "platform/ddraw/ddraw.h"
#include "platform/drawdib/drawdib.h"
#include "platform/win/gdi.h"
#include "platform/win/types.h"

namespace display {

struct ModeRecord {
    int32_t width, height, depth;
};
constexpr int32_t kMaxModes = 256;

extern win::HWND mainWindow;
extern bool displayReady;  // createDisplayWindow finished (full-screen: DirectDraw came up)
extern ddraw::IDirectDraw* directDraw;
extern ddraw::IDirectDrawSurface* primarySurface;
extern ddraw::IDirectDrawSurface* backSurface;
extern int32_t frameWidth;  // size last given to a successful setDisplayMode
extern int32_t frameHeight;
extern int32_t clearFrames;  // coming full-screen copies that clear the whole back buffer
extern int32_t modeCount;
extern ModeRecord modeList[kMaxModes];
extern win::BITMAPINFOHEADER dibHeader;
extern uint16_t* dibBits;
extern win::HBITMAP dibBitmap;
extern drawdib::HDRAWDIB drawDibHandle;

// A full-screen display can be had: the video backend started (headless: always).
bool fullscreenAvailable();

void createDisplayWindow();
int setDisplayMode(int32_t width, int32_t height, int32_t depth);         // 1 or 0
ddraw::HRESULT addModeRecord(ddraw::DDSURFACEDESC* desc, void* context);  // EnumDisplayModes
void releaseSurfaces();
void closeDisplay();

}  // namespace display
