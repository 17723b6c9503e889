#pragma once
// --max-frames and --max-seconds: once a limit is reached, Esc is posted to mainWindow
// once per run, exactly as the key would be.
namespace shell {

void startQuitLimits();     // at the start of each run: no frames yet, the seconds start now
void noteFramePresented();  // after every presented frame
void checkQuitLimits();     // from the pump and the hung-part poll

}  // namespace shell
