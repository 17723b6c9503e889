#pragma once
// The run's window and display modes: full-screen through the DirectDraw stand-in, or a
// window showing a 16-bit DIB section through DrawDib.
#include <cstdint>

#include "platform/win/types.h"

namespace display {

extern win::HWND mainWindow;
extern int32_t frameWidth;   // size last given to a successful setDisplayMode
extern int32_t frameHeight;

void createDisplayWindow();
int setDisplayMode(int32_t width, int32_t height, int32_t depth);  // 1 or 0
void releaseSurfaces();
void closeDisplay();

}  // namespace display
