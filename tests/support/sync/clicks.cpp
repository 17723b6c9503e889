/*
 * Plays clicks into the sink while its monitor is being recorded, and compares when the server
 * predicted each click with when the capture places it. Predictions and found clicks are paired by
 * order alone, so their counts must agree.
 */
#include "clicks.h"

#include <pulse/simple.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <vector>

#include "capture.h"

namespace sync_bench {

double captureBiasMs(const std::string& server, int rate) {
    CaptureHandle* capture = startCapture(server, "sync.monitor", rate);
    const pa_sample_spec format{PA_SAMPLE_FLOAT32NE, uint32_t(rate), 2};
    pa_buffer_attr attr{};
    attr.maxlength = uint32_t(-1);
    attr.tlength = uint32_t(rate / 50 * 2 * sizeof(float));  // 20 ms
    attr.prebuf = uint32_t(-1);
    attr.minreq = uint32_t(-1);
    attr.fragsize = uint32_t(-1);
    int error = 0;
    pa_simple* out = pa_simple_new(server.c_str(), "sync clicks", PA_STREAM_PLAYBACK, nullptr, "clicks",
                                   &format, nullptr, &attr, &error);
    if (!out) {
        // The capture thread is already running and has to be ended on this path too.
        stopCapture(capture);
        return NAN;
    }
    const int block = rate / 100;  // 10 ms of silence a write
    std::vector<float> silence(size_t(block) * 2, 0.0f), click = silence;
    click[0] = click[1] = 0.9f;
    std::vector<double> predicted;
    for (int i = 0; i < 150; ++i) {  // 1.5 s: a click every 300 ms after the first 200 ms
        const bool isClick = i >= 20 && i % 30 == 0;
        if (isClick) {
            // Asked before the write, so it covers what is queued ahead of the click, the block's
            // first frame.
            const pa_usec_t latency = pa_simple_get_latency(out, &error);
            predicted.push_back(double(monotonicNs()) + double(latency) * 1000);
        }
        pa_simple_write(out, isClick ? click.data() : silence.data(), silence.size() * sizeof(float), &error);
    }
    // Waits until the queued sound has played, so that the last click reaches the monitor before
    // the capture stops.
    pa_simple_drain(out, &error);
    pa_simple_free(out);
    Capture c = stopCapture(capture);
    std::vector<double> biases;
    size_t next = 0;
    for (size_t f = 0; f < c.mono.size() && next < predicted.size(); ++f) {
        // Clicks are 0.9 on both channels and average to 0.9; the rest is silence.
        if (std::fabs(c.mono[f]) < 0.4f) continue;
        biases.push_back((timeOfFrame(c, double(f)) - predicted[next++]) / 1e6);
        // Skips 100 ms, well short of the 300 ms between clicks.
        f += size_t(rate / 10);  // past this click
    }
    if (biases.size() != predicted.size()) return NAN;
    std::sort(biases.begin(), biases.end());
    return biases[biases.size() / 2];
}

}  // namespace sync_bench
