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

// The display's process-wide state: the run's window, the DirectDraw objects of a full-screen
// run or the DIB section of a windowed one, the frame's size and the adapter's modes.
struct State {
    win::HWND mainWindow = nullptr;
    bool displayReady = false;  // createDisplayWindow finished (full-screen: DirectDraw came up)
    ddraw::IDirectDraw* directDraw = nullptr;
    ddraw::IDirectDrawSurface* primarySurface = nullptr;
    ddraw::IDirectDrawSurface* backSurface = nullptr;
    int32_t frameWidth = 0;  // size last given to a successful setDisplayMode
    int32_t frameHeight = 0;
    int32_t clearFrames = 0;  // coming full-screen copies that clear the whole back buffer
    int32_t modeCount = 0;
    ModeRecord modeList[kMaxModes]{};
    win::BITMAPINFOHEADER dibHeader{};
    uint16_t* dibBits = nullptr;
    win::HBITMAP dibBitmap = nullptr;
    drawdib::HDRAWDIB drawDibHandle = nullptr;
};

extern State state;

// A full-screen display can be had: the video backend started (headless: always).
bool fullscreenAvailable();

void createDisplayWindow();
int setDisplayMode(int32_t width, int32_t height, int32_t depth);         // 1 or 0
ddraw::HRESULT addModeRecord(ddraw::DDSURFACEDESC* desc, void* context);  // EnumDisplayModes
void releaseSurfaces();
void closeDisplay();

}  // namespace display
