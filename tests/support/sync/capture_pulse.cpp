// The capture through the PulseAudio protocol: each fragment stamped with the time the
// server's latency report puts its first frame at.
#include <pulse/pulseaudio.h>

#include <cstdio>

#include "capture.h"

namespace sync_bench {

namespace {

// The callbacks below run on the mainloop's own thread with this struct as their user data, so it
// has to outlive the loop; stop() ends that thread before stopCapture deletes the handle.
struct PulseCapture : CaptureHandle {
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    pa_stream* stream = nullptr;
    // Set before the context connects, because onContext builds the sample format from it;
    // startCapture fills in capture.rate only later.
    int rate = 0;
    void stop() override;
};

void onRead(pa_stream* s, size_t, void* user) {
    auto* h = static_cast<PulseCapture*>(user);
    const void* data = nullptr;
    size_t bytes = 0;
    while (pa_stream_peek(s, &data, &bytes) == 0 && bytes > 0) {
        pa_usec_t latency = 0;
        int negative = 0;
        const int64_t now = monotonicNs();
        // Fails until the first timing update has arrived; such a fragment is appended without a
        // stamp. Asked before the drop, which moves the read position on to the next fragment.
        const bool timed = pa_stream_get_latency(s, &latency, &negative) == 0;
        // A frame is 8 bytes. Null data with a length is a hole, appended as silence so that frame
        // indices keep step. With now at 5,000,000,000 ns, a latency of 3000 us stamps
        // 4,997,000,000, and a negative one 5,003,000,000.
        h->append(static_cast<const float*>(data), bytes / (2 * sizeof(float)),
                  timed && data ? now - int64_t(latency) * (negative ? -1 : 1) * 1000 : -1);
        pa_stream_drop(s);
    }
}

void onContext(pa_context* c, void* user) {
    auto* h = static_cast<PulseCapture*>(user);
    pa_context_state_t st = pa_context_get_state(c);
    if (st == PA_CONTEXT_READY) {
        pa_sample_spec format{PA_SAMPLE_FLOAT32LE, uint32_t(h->rate), 2};
        h->stream = pa_stream_new(c, "sync capture", &format, nullptr);
        pa_stream_set_read_callback(h->stream, onRead, h);
        pa_buffer_attr attr{};
        attr.maxlength = uint32_t(-1);
        // At 48000 this is 48 * 2 * 4 * 2 = 768 bytes, or 96 frames.
        attr.fragsize = uint32_t(h->rate / 1000 * 2 * sizeof(float) * 2);  // 2 ms fragments
        pa_stream_connect_record(h->stream, "sync.monitor", &attr,
                                 pa_stream_flags_t(PA_STREAM_INTERPOLATE_TIMING |
                                                   PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_ADJUST_LATENCY));
    }
    // The failed states signal too, or startPulseCapture would wait for ever.
    if (st == PA_CONTEXT_READY || st == PA_CONTEXT_FAILED || st == PA_CONTEXT_TERMINATED)
        pa_threaded_mainloop_signal(h->loop, 0);
}

void PulseCapture::stop() {
    pa_threaded_mainloop_lock(loop);
    if (stream) {
        pa_stream_disconnect(stream);
        pa_stream_unref(stream);
    }
    pa_context_disconnect(context);
    pa_context_unref(context);
    // Unlocked first, since stopping the loop joins its thread, which may need the lock to finish.
    pa_threaded_mainloop_unlock(loop);
    pa_threaded_mainloop_stop(loop);
    pa_threaded_mainloop_free(loop);
}

}  // namespace

CaptureHandle* startPulseCapture(const std::string& server, int rate) {
    auto* h = new PulseCapture;
    h->rate = rate;
    h->loop = pa_threaded_mainloop_new();
    h->context = pa_context_new(pa_threaded_mainloop_get_api(h->loop), "sync bench");
    pa_context_set_state_callback(h->context, onContext, h);
    pa_context_connect(h->context, server.c_str(), PA_CONTEXT_NOAUTOSPAWN, nullptr);
    // Held from before the thread starts, so no state change can slip between the test and the
    // wait, which releases it while sleeping.
    pa_threaded_mainloop_lock(h->loop);
    pa_threaded_mainloop_start(h->loop);
    while (pa_context_get_state(h->context) != PA_CONTEXT_READY &&
           PA_CONTEXT_IS_GOOD(pa_context_get_state(h->context)))
        pa_threaded_mainloop_wait(h->loop);
    const bool ready = pa_context_get_state(h->context) == PA_CONTEXT_READY;
    pa_threaded_mainloop_unlock(h->loop);
    if (ready) return h;
    std::fprintf(stderr, "sync_bench: can't reach the private sound server\n");
    stopCapture(h);
    return nullptr;
}

}  // namespace sync_bench
