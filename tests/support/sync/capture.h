#pragma once
// What a sink played, captured from its monitor, with the time (CLOCK_MONOTONIC) at which
// each captured frame entered the monitor: through the PulseAudio protocol on a PulseAudio
// daemon, through PipeWire's own API (stamped with the graph's cycle times) on PipeWire.
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "private_server.h"

namespace sync_bench {

struct Capture {
    int rate = 0;
    std::vector<float> mono;  // left + right, halved
    // (frame index, time in ns) pairs, one per fragment read; fitted by timeOfFrame.
    std::vector<std::pair<int64_t, int64_t>> stamps;
};

// CLOCK_MONOTONIC in nanoseconds: the player's present log and every stamp here use it.
int64_t monotonicNs();

// A capture under way: the server's client appends what it reads.
struct CaptureHandle {
    virtual ~CaptureHandle() = default;
    virtual void stop() = 0;  // no append runs once it returns
    // `stereo` null: a hole of that many silent frames. Stamped when stampNs >= 0.
    void append(const float* stereo, size_t frames, int64_t stampNs);
    std::mutex lock;
    Capture capture;
    int64_t frames = 0;
};

// Null (with a message) when the server can't be reached.
CaptureHandle* startCapture(const PrivateServer& server, int rate);
Capture stopCapture(CaptureHandle* handle);
CaptureHandle* startPulseCapture(const std::string& server, int rate);
CaptureHandle* startPipeWireCapture(int rate);

// The time a captured frame entered the monitor: a least-squares line through the stamps,
// which smooths the jitter of single latency readings.
double timeOfFrame(const Capture& capture, double frame);
// The other way round, from the stamp nearest in time.
double frameAtTime(const Capture& capture, double timeNs);

}  // namespace sync_bench
