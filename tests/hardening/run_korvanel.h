#pragma once
// Plays an archive with the real program, headless, and reports what the run left behind.
#include <string>
#include <vector>

namespace hardening {

struct PlayResult {
    int exitStatus = -1;  // exit code, or 128 + signal
    std::string log;      // the debug log
    std::string stderrText;
    int frames = 0;                       // frames written by --dump-frames
    int leftoverProcesses = 0;            // descendants still alive (or unreaped) after the program ended
    std::vector<std::string> strayFiles;  // files that appeared where a part might create them
};

// Runs `korvanel --run --headless --debug-log --drive-c DIR --dump-frames DIR2 ARCHIVE` in a
// fresh working directory, with a time limit as the last resort.
PlayResult play(const std::string& archive, double maxSeconds = 30);

}  // namespace hardening
