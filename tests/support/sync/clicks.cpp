/*
 * Plays a row of single-frame clicks through the server while its monitor is being captured, and
 * measures how far the captured times lie from the predicted ones. calibrateCapture starts the
 * capture first, then runs the playback that suits the server; either one returns a predicted time
 * in nanoseconds for each click, in playing order. The clicks are then looked for in the capture
 * and paired with the predictions by order alone, so the result counts only if both numbers agree.
 */
#include "clicks.h"

#include <pulse/simple.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

#include "capture.h"
#include "pipewire_stream.h"

namespace sync_bench {

namespace {

constexpr int kClicks = 10;
// The last click falls at 0.2 + 9 * 0.3 = 2.9 s. The spacing has to stay above the 0.1 s that
// calibrateCapture skips after a hit, and both times must be whole 10 ms blocks for
// playPulseClicks.
constexpr double kFirstClickS = 0.2, kClickEveryS = 0.3;

// Through the PulseAudio protocol: each click written when the server says a frame written
// now will be played.
std::vector<double> playPulseClicks(const std::string& server, int rate) {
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
    std::vector<double> predicted;
    if (!out) return predicted;
    const int block = rate / 100;  // 10 ms of silence a write
    std::vector<float> silence(size_t(block) * 2, 0.0f), click = silence;
    // Only the block's first frame is loud, the very frame that the latency read just before the
    // write speaks of.
    click[0] = click[1] = 0.9f;
    const int first = int(kFirstClickS * 100), every = int(kClickEveryS * 100);
    // Counts blocks of 10 ms: clicks at 20, 50 and so on up to 290, then silence to block 319.
    for (int i = 0; i < first + kClicks * every; ++i) {
        const bool isClick = i >= first && (i - first) % every == 0;
        if (isClick) {
            const pa_usec_t latency = pa_simple_get_latency(out, &error);
            predicted.push_back(double(monotonicNs()) + double(latency) * 1000);
        }
        // Blocks while the server's buffer is full, which is what paces the loop.
        pa_simple_write(out, isClick ? click.data() : silence.data(), silence.size() * sizeof(float), &error);
    }
    pa_simple_drain(out, &error);
    pa_simple_free(out);
    return predicted;
}

// Through PipeWire's own API: a click's time is the cycle's, plus the delay the graph
// reports to the device, plus what is queued in front of it.
std::vector<double> playPipeWireClicks(int rate, int bufferFrames) {
    std::mutex lock;
    std::vector<double> predicted;
    std::atomic<int64_t> written{0};
    // In frames: at 48000 the first is 9600, the spacing 14400 and the end 153600.
    const int64_t first = int64_t(kFirstClickS * rate), every = int64_t(kClickEveryS * rate);
    const int64_t end = first + kClicks * every;
    PipeWireStream stream;
    const bool started = stream.start(
        false, rate, uint32_t(bufferFrames), [&](float* stereo, uint32_t frames, const pw_time& t) {
            const int64_t at = written.load();
            for (uint32_t i = 0; i < frames; ++i) {
                const int64_t f = at + i;
                const bool isClick = f >= first && f < end && (f - first) % every == 0;
                stereo[2 * i] = stereo[2 * i + 1] = isClick ? 0.9f : 0.0f;
                if (!isClick) continue;
                // The click's place in this buffer counts too: with 1024-frame buffers, frame 9600
                // is i = 384 of the one starting at 9216, 8 ms in.
                const double ahead = double(t.delay) + double(t.queued) + double(t.buffered) + double(i);
                std::lock_guard<std::mutex> guard(lock);
                predicted.push_back(double(t.now) + timeNs(t, ahead));
            }
            written += frames;
            return frames;
        });
    if (!started) return {};
    while (written.load() < end + rate / 5) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The callback writes to locals of this function, so it must have ended before they go.
    stream.stop();
    return predicted;
}

}  // namespace

Calibration calibrateCapture(const PrivateServer& server, int rate, int bufferFrames) {
    Calibration result;
    CaptureHandle* capture = startCapture(server, rate);
    if (!capture) return result;
    const std::vector<double> predicted = server.kind == ServerKind::pulse
                                              ? playPulseClicks(server.server, rate)
                                              : playPipeWireClicks(rate, bufferFrames);
    // The last click's sound reaches the monitor a little after it was written.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    Capture c = stopCapture(capture);
    std::vector<double> biases;
    size_t next = 0;
    for (size_t f = 0; f < c.mono.size() && next < predicted.size(); ++f) {
        // A click is 0.9 in both channels and so 0.9 in mono, well above this threshold.
        if (std::fabs(c.mono[f]) < 0.4f) continue;
        biases.push_back((timeOfFrame(c, double(f)) - predicted[next++]) / 1e6);
        f += size_t(rate / 10);  // past this click
    }
    // One missed click would pair every later one with the wrong prediction, so a short count
    // rejects the whole run.
    if (predicted.empty() || biases.size() != predicted.size()) return result;
    std::sort(biases.begin(), biases.end());
    // With ten clicks this is index 5, the upper of the two middle values.
    result.biasMs = biases[biases.size() / 2];
    result.lowMs = biases.front();
    result.highMs = biases.back();
    result.ok = true;
    return result;
}

}  // namespace sync_bench
