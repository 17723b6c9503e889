#pragma once
// One measured run: the player plays a sync archive through a sound path while what comes
// out is captured; gives how far the first white frame is from the heard sound of its row.
#include <string>
#include <vector>

#include "align.h"
#include "pulse_daemon.h"

namespace sync_bench {

constexpr int kRate = 44100;  // the kit's default rate; the null sink runs at it too
constexpr int kWhiteOrder = 0, kWhiteRow = 16;

struct Path {
    const char* name;
    std::vector<std::string> env;  // besides PULSE_SERVER and the video driver
    const char* output;            // --audio-output; "": the player's own choice
    bool disk;                     // captured from SDL's disk file instead of the server
};

struct RunResult {
    bool ok = false;
    double offsetMs = 0;   // positive: the picture is late
    bool dropout = false;  // the sound skipped in the second after the row
    std::string why;       // when not ok
};

// Plays `archive` (made for the module rendered in `render`) with the program at `program`,
// its Sound Setup buffer set to `bufferFrames`. The daemon's directory also holds the ALSA
// configuration that routes ALSA to it.
RunResult measure(const std::string& program, const Path& path, int bufferFrames, const PulseDaemon& pulse,
                  const std::string& archive, const Render& render);

}  // namespace sync_bench
