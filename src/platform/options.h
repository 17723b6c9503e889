#pragma once
// Process options from the command line that choose and tune the platform stand-ins.
// They live for the process; the Settings flags of the dialog are separate (base/settings.h).
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

enum class Aspect { FourThree, Square, Stretch };

constexpr int kMaxWindowScale = 8;

// Who scales the picture to a window: the renderer (the GPU), or this program on the CPU into
// the window's own pixels. Automatic: the CPU where the renderer would draw on the CPU anyway
// (software GL), since there a straight copy to the display is several times cheaper.
enum class Scaler { Automatic, Renderer, Cpu };

struct Options {
    bool headless = false;      // headless stand-ins: no window, no sound device
    std::string dumpFramesDir;  // write every presented frame as DIR/NNNNNN.png
    int64_t maxFrames = -1;     // ask to quit after this many presented frames
    double maxSeconds = -1;     // ask to quit after this many seconds of a run
    Aspect aspect = Aspect::FourThree;
    int windowScale = 0;          // windowed: the window is this many times the DIB; 0: automatic
    bool pixelFormat555 = false;  // full-screen: the virtual display is RGB555, not RGB565
    std::string audioOutput;      // "pulse", "alsa" or "sdl"; empty: the first that is there
    std::string presentLogPath;   // a line per presented frame: when, and its first pixel
    Scaler scaler = Scaler::Automatic;
    std::string headlessModes;  // headless mode list, "320x200x16,640x480x16"; empty: the classic list
    std::vector<std::string> symbolPaths;  // --symbols: parts' debug files, before the archive's index
    int gdbPort = -1;             // --gdb: parts run under the gdb server on 127.0.0.1 at this port (0: any)
    double hungPartSeconds = -1;  // a part with no gate call for this long (wall time) ends the run
};

extern Options options;

}  // namespace platform
