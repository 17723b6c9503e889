#pragma once
// A native PipeWire audio stream on the private server (the environment names it), linked
// to the null sink "sync": a capture of its monitor, or a playback into it. Stereo float at
// the given rate; `process` runs on the graph's own thread once a cycle, with the cycle's
// timing.
#include <pipewire/pipewire.h>

#include <functional>

namespace sync_bench {

struct PipeWireStream {
    // frames: what the buffer holds (capture) or can take (playback); returns what was
    // filled (playback), ignored for capture.
    using Process = std::function<uint32_t(float* stereo, uint32_t frames, const pw_time& time)>;
    // False (with a message) when the server can't be reached or the stream won't link.
    bool start(bool capture, int rate, uint32_t latencyFrames, Process process);
    void stop();  // no process runs once it returns

    pw_thread_loop* loop = nullptr;
    pw_stream* stream = nullptr;
    spa_hook listener{};
    Process process;
    bool capture = false;
    bool failed = false;
};

// Nanoseconds in `ticks` of the stream's rate.
inline double timeNs(const pw_time& t, double ticks) {
    return t.rate.denom ? ticks * 1e9 * double(t.rate.num) / double(t.rate.denom) : 0;
}

}  // namespace sync_bench
