#pragma once
// The program's start-up and its two ways to go on: the dialog loop, or one run (--run).

namespace shell {

void startUp();    // ddrawAvailable, the clock base, the sound kit's start-up
int dialogLoop();  // settings dialog and runs until Cancel; gives the exit code, 0
int runOnce();     // one run without the dialog; 0 ended, 1 no archive, 3 could not start

}  // namespace shell
