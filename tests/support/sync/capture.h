#pragma once
// What a sink played, captured from its monitor, with the time (CLOCK_MONOTONIC) at which
// each captured frame entered the monitor.
#include <cstdint>
#include <string>
#include <vector>

namespace sync_bench {

struct Capture {
    int rate = 0;
    std::vector<float> mono;  // left + right, halved
    // (frame index, time in ns) pairs, one per fragment read; fitted by timeOfFrame.
    std::vector<std::pair<int64_t, int64_t>> stamps;
};

// CLOCK_MONOTONIC in nanoseconds: the player's present log and every stamp here use it.
int64_t monotonicNs();

struct CaptureHandle;
CaptureHandle* startCapture(const std::string& server, const std::string& source, int rate);
Capture stopCapture(CaptureHandle* handle);

// The time a captured frame entered the monitor: a least-squares line through the stamps,
// which smooths the jitter of single latency readings.
double timeOfFrame(const Capture& capture, double frame);
// The other way round, from the stamp nearest in time.
double frameAtTime(const Capture& capture, double timeNs);

}  // namespace sync_bench
