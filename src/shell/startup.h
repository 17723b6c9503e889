#pragma once
// The program's start-up and its two ways to go on: the dialog loop, or runs without it (--run).
#include <string>
#include <vector>

namespace shell {

void startUp();  // ddrawAvailable, the clock base, the sound kit's start-up

// Settings dialog and runs until Cancel; after each run the next of `archives` (whose
// first is in archivePath already) is loaded. Gives the exit code, 0.
int dialogLoop(const std::vector<std::string>& archives = {});

// Each of `archives` in turn without the dialog, or archivePath once when there are none.
// Gives the highest status: 0 ended, 1 no archive, 3 could not start (also: no display).
// Errors go to stderr only, never to a box that waits.
int runOnce(const std::vector<std::string>& archives = {});

}  // namespace shell
