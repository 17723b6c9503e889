/*
 * Records a PulseAudio source as mono samples and converts between captured frame numbers and
 * monotonic time. startCapture runs a threaded main loop; on its thread the context callback opens
 * the stream, and the read callback then appends samples and time stamps to the handle.
 * stopCapture ends that thread before it hands the Capture over, so timeOfFrame and frameAtTime
 * work on data that no longer changes.
 */
#include "capture.h"

#include <pulse/pulseaudio.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace sync_bench {

int64_t monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

struct CaptureHandle {
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    pa_stream* stream = nullptr;
    std::string source;
    int rate = 0;
    std::mutex lock;
    Capture capture;
    // Frames appended so far, which is also the index in mono of the next fragment's first frame.
    int64_t frames = 0;
};

namespace {

void onRead(pa_stream* s, size_t, void* user) {
    auto* h = static_cast<CaptureHandle*>(user);
    const void* data = nullptr;
    size_t bytes = 0;
    // Zero bytes means nothing is left to read. Null data with a byte count is a hole in the
    // recording: it goes in as silence, so that later frames keep their index, and gets no stamp.
    while (pa_stream_peek(s, &data, &bytes) == 0 && bytes > 0) {
        pa_usec_t latency = 0;
        int negative = 0;
        const int64_t now = monotonicNs();
        // Fails until the server's first timing data has arrived; such a fragment is kept without
        // a stamp.
        const bool timed = pa_stream_get_latency(s, &latency, &negative) == 0;
        const size_t frames = bytes / (2 * sizeof(float));
        {
            std::lock_guard<std::mutex> guard(h->lock);
            // The oldest frame still unread is the first of this fragment.
            if (timed && data)
                h->capture.stamps.push_back({h->frames, now - int64_t(latency) * (negative ? -1 : 1) * 1000});
            const float* f = static_cast<const float*>(data);
            for (size_t i = 0; i < frames; ++i)
                h->capture.mono.push_back(data ? 0.5f * (f[2 * i] + f[2 * i + 1]) : 0.0f);
            h->frames += int64_t(frames);
        }
        // Moves the read position on; without it the next peek would return the same fragment
        // again.
        pa_stream_drop(s);
    }
}

void onContext(pa_context* c, void* user) {
    auto* h = static_cast<CaptureHandle*>(user);
    pa_context_state_t st = pa_context_get_state(c);
    if (st == PA_CONTEXT_READY) {
        pa_sample_spec format{PA_SAMPLE_FLOAT32LE, uint32_t(h->rate), 2};
        h->stream = pa_stream_new(c, "sync capture", &format, nullptr);
        pa_stream_set_read_callback(h->stream, onRead, h);
        pa_buffer_attr attr{};
        attr.maxlength = uint32_t(-1);
        attr.fragsize = uint32_t(h->rate / 1000 * 2 * sizeof(float) * 2);  // 2 ms fragments
        pa_stream_connect_record(h->stream, h->source.c_str(), &attr,
                                 pa_stream_flags_t(PA_STREAM_INTERPOLATE_TIMING |
                                                   PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_ADJUST_LATENCY));
    }
    // Wakes startCapture, which waits for one of these final states.
    if (st == PA_CONTEXT_READY || st == PA_CONTEXT_FAILED || st == PA_CONTEXT_TERMINATED)
        pa_threaded_mainloop_signal(h->loop, 0);
}

}  // namespace

CaptureHandle* startCapture(const std::string& server, const std::string& source, int rate) {
    auto* h = new CaptureHandle;
    h->source = source;
    h->rate = rate;
    h->capture.rate = rate;
    h->loop = pa_threaded_mainloop_new();
    h->context = pa_context_new(pa_threaded_mainloop_get_api(h->loop), "sync bench");
    pa_context_set_state_callback(h->context, onContext, h);
    pa_context_connect(h->context, server.c_str(), PA_CONTEXT_NOAUTOSPAWN, nullptr);
    // Held from before the thread starts, so that no state change can slip in between the check
    // and the wait; the wait releases the lock while it sleeps.
    pa_threaded_mainloop_lock(h->loop);
    pa_threaded_mainloop_start(h->loop);
    while (pa_context_get_state(h->context) != PA_CONTEXT_READY &&
           PA_CONTEXT_IS_GOOD(pa_context_get_state(h->context)))
        pa_threaded_mainloop_wait(h->loop);
    bool ready = pa_context_get_state(h->context) == PA_CONTEXT_READY;
    pa_threaded_mainloop_unlock(h->loop);
    if (!ready) std::fprintf(stderr, "sync_bench: can't reach the private sound server\n");
    return h;
}

Capture stopCapture(CaptureHandle* h) {
    pa_threaded_mainloop_lock(h->loop);
    if (h->stream) {
        pa_stream_disconnect(h->stream);
        pa_stream_unref(h->stream);
    }
    pa_context_disconnect(h->context);
    pa_context_unref(h->context);
    // Stopping joins the loop thread, which would deadlock if this thread still held the lock.
    pa_threaded_mainloop_unlock(h->loop);
    pa_threaded_mainloop_stop(h->loop);
    pa_threaded_mainloop_free(h->loop);
    Capture out = std::move(h->capture);
    delete h;
    return out;
}

double timeOfFrame(const Capture& c, double frame) {
    // Fit t = a + b * (f - frame) over the stamps within a second of the frame: the monitor
    // may have paused while nothing played, so the whole capture need not be one line.
    std::vector<std::pair<double, double>> near;
    for (auto& [f, t] : c.stamps)
        if (std::fabs(double(f) - frame) < c.rate) near.push_back({double(f) - frame, double(t)});
    if (near.empty()) return 0;
    // Times are taken relative to the first stamp, to keep the sums small enough for a double's
    // precision.
    const double t0 = near.front().second;
    double mf = 0, mt = 0;
    for (auto& [f, t] : near) {
        mf += f;
        mt += t - t0;
    }
    mf /= double(near.size());
    mt /= double(near.size());
    double sff = 0, sft = 0;
    for (auto& [f, t] : near) {
        sff += (f - mf) * (f - mf);
        sft += (f - mf) * (t - t0 - mt);
    }
    // A single stamp gives no slope, so the nominal frame length stands in.
    const double b = sff > 0 ? sft / sff : 1e9 / c.rate;
    // The line's value at the wanted frame, which is offset 0. At rate 1000, stamps (0, 5 ms) and
    // (100, 105 ms) and frame 150 give mf = -100, mt = 50 ms and b = 1 ms, so 5 + 50 + 100 = 155
    // ms.
    return t0 + mt - b * mf;
}

double frameAtTime(const Capture& c, double timeNs) {
    double nearest = 1e300, frame = 0;
    for (auto& [f, t] : c.stamps)
        if (std::fabs(double(t) - timeNs) < nearest)
            nearest = std::fabs(double(t) - timeNs), frame = double(f);
    // Steps from the fitted time of that stamp's frame at the nominal rate: 2 ms later at 48000 is
    // 96 frames on.
    return frame + (timeNs - timeOfFrame(c, frame)) * c.rate / 1e9;
}

}  // namespace sync_bench
