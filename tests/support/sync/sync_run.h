#pragma once
// One measured run: the player plays a sync archive through a sound path while what comes
// out is captured; gives how far each frame that changes colour is from the heard sound of
// the row that changed it.
#include <string>
#include <vector>

#include "align.h"
#include "private_server.h"

namespace sync_bench {

constexpr int kRate = 44100;  // the kit's default rate; the null sink runs at it too
constexpr int kWhiteOrder = 0, kWhiteRow = 16;

struct Path {
    const char* name;
    std::vector<std::string> env;  // besides PULSE_SERVER and the video driver
    const char* output;            // --audio-output; "": the player's own choice
    bool disk;                     // captured from SDL's disk file instead of the server
};

// One change of colour: when its row lies in the music, and how late the picture came.
struct Offset {
    double rowSeconds = 0;
    double offsetMs = 0;  // positive: the picture is late
};

struct RunResult {
    bool ok = false;
    double offsetMs = 0;          // the first change's, positive: the picture is late
    std::vector<Offset> offsets;  // every change found in the sound
    bool dropout = false;         // the sound skipped in the second after the row
    std::string why;              // when not ok
};

// Plays `archive` (made for the module rendered in `render`) with the program at `program`,
// its Sound Setup buffer set to `bufferFrames`. The server's directory also holds the ALSA
// configuration that routes ALSA to it. `flips`: the archive's part flips its colour
// (render.flips), else it turns white once (render.rowFrame).
RunResult measure(const std::string& program, const Path& path, int bufferFrames, const PrivateServer& server,
                  const std::string& archive, const Render& render, bool flips = false);

}  // namespace sync_bench
