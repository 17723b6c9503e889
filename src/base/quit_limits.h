#pragma once
// --max-frames and --max-seconds: once a limit is reached, Esc is posted to the run's
// window once per run, exactly as the key would be; so it is when SIGTERM, SIGHUP or SIGINT
// came.
#include "platform/win/types.h"

namespace base {

void startQuitLimits();                     // at the start of each run: no frames yet, the seconds start now
void noteFramePresented(win::HWND window);  // after every presented frame
void checkQuitLimits(win::HWND window);     // from the pump and the hung-part poll

}  // namespace base
