/*
 * Runs one stereo float stream on a thread loop of its own and passes each cycle's buffer to the
 * caller's function. start() connects the stream and sleeps until onState reports a change that
 * settles the matter; from then on onProcess takes a buffer, has it read or filled, and gives it
 * back. The callbacks hold the PipeWireStream's address, so the object must not move or die
 * between start() and stop().
 */
#include "pipewire_stream.h"

#include <spa/param/audio/format-utils.h>
#include <spa/pod/builder.h>

#include <cstdio>
#include <string>

namespace sync_bench {

namespace {

// Runs on the realtime data thread because of PW_STREAM_FLAG_RT_PROCESS, so holding the thread
// loop's lock does not keep it out.
void onProcess(void* user) {
    auto* s = static_cast<PipeWireStream*>(user);
    pw_buffer* b = pw_stream_dequeue_buffer(s->stream);
    // No buffer is free: the cycle is skipped and the caller's function not run.
    if (!b) return;
    // The samples are interleaved, so both channels sit in this one block.
    spa_data& d = b->buffer->datas[0];
    pw_time time{};
    pw_stream_get_time_n(s->stream, &time, sizeof time);
    const uint32_t frameBytes = 2 * sizeof(float);
    if (s->capture) {
        if (d.data && d.chunk)
            s->process(static_cast<float*>(SPA_PTROFF(d.data, d.chunk->offset, void)),
                       d.chunk->size / frameBytes, time);
    } else if (d.data) {
        uint32_t frames = d.maxsize / frameBytes;
        // Zero means the graph made no suggestion, and the whole buffer is offered. Room for 8192
        // frames with 1024 requested offers 1024.
        if (b->requested) frames = std::min<uint32_t>(frames, uint32_t(b->requested));
        frames = s->process(static_cast<float*>(d.data), frames, time);
        d.chunk->offset = 0;
        d.chunk->stride = int32_t(frameBytes);
        d.chunk->size = frames * frameBytes;
        b->size = frames;
    }
    // Given back even when it held no data, or the stream would run out of buffers.
    pw_stream_queue_buffer(s->stream, b);
}

void onState(void* user, pw_stream_state, pw_stream_state state, const char* error) {
    auto* s = static_cast<PipeWireStream*>(user);
    if (state == PW_STREAM_STATE_ERROR) {
        std::fprintf(stderr, "sync_bench: PipeWire stream: %s\n", error ? error : "error");
        s->failed = true;
    }
    pw_thread_loop_signal(s->loop, false);
}

// Static, because the stream keeps a pointer to this table rather than a copy.
const pw_stream_events events = [] {
    pw_stream_events e{};
    e.version = PW_VERSION_STREAM_EVENTS;
    e.state_changed = onState;
    e.process = onProcess;
    return e;
}();

}  // namespace

bool PipeWireStream::start(bool isCapture, int rate, uint32_t latencyFrames, Process fn) {
    static const bool initialised = (pw_init(nullptr, nullptr), true);
    (void)initialised;
    capture = isCapture;
    process = std::move(fn);
    loop = pw_thread_loop_new("sync bench", nullptr);
    if (!loop || pw_thread_loop_start(loop) != 0) return false;
    // Such as "1024/48000": the cycle length asked for, as a fraction of a second.
    const std::string latency = std::to_string(latencyFrames) + "/" + std::to_string(rate);
    pw_properties* props = pw_properties_new(PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY,
                                             capture ? "Capture" : "Playback", PW_KEY_MEDIA_ROLE, "Music",
                                             PW_KEY_TARGET_OBJECT, "sync", PW_KEY_NODE_LATENCY,
                                             latency.c_str(), nullptr);
    // Links the capture to the sink's monitor; without it, an input stream is meant for a source.
    if (capture) pw_properties_set(props, PW_KEY_STREAM_CAPTURE_SINK, "true");
    // The loop's thread already runs, so the stream is set up under its lock; the timed wait below
    // releases it so that onState can run.
    pw_thread_loop_lock(loop);
    stream = pw_stream_new_simple(pw_thread_loop_get_loop(loop), capture ? "sync capture" : "sync clicks",
                                  props, &events, this);
    uint8_t pod[1024];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(pod, sizeof pod);
    spa_audio_info_raw info{};
    info.format = SPA_AUDIO_FORMAT_F32;
    info.rate = uint32_t(rate);
    info.channels = 2;
    info.position[0] = SPA_AUDIO_CHANNEL_FL;
    info.position[1] = SPA_AUDIO_CHANNEL_FR;
    // The only format offered, so the caller's function can count on stereo float at this rate. It
    // lies in `pod`, which must last until the connect.
    const spa_pod* params[] = {spa_format_audio_raw_build(&builder, SPA_PARAM_EnumFormat, &info)};
    const bool connected = stream &&
                           pw_stream_connect(
                               stream, capture ? PW_DIRECTION_INPUT : PW_DIRECTION_OUTPUT, PW_ID_ANY,
                               pw_stream_flags(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS |
                                               PW_STREAM_FLAG_RT_PROCESS),
                               params, 1) == 0;
    // Linked once it streams; an error or a server that goes away ends the wait.
    while (connected && !failed) {
        const pw_stream_state state = pw_stream_get_state(stream, nullptr);
        if (state == PW_STREAM_STATE_STREAMING || state == PW_STREAM_STATE_ERROR ||
            state == PW_STREAM_STATE_UNCONNECTED)
            break;
        // Five seconds for each wait, not for the whole start: any state change begins a new one.
        if (pw_thread_loop_timed_wait(loop, 5) != 0) failed = true;
    }
    const bool ok = connected && !failed && pw_stream_get_state(stream, nullptr) == PW_STREAM_STATE_STREAMING;
    // Released before the stop() below, which joins the loop's thread.
    pw_thread_loop_unlock(loop);
    if (!ok) {
        std::fprintf(stderr, "sync_bench: the PipeWire %s stream did not start\n",
                     capture ? "capture" : "playback");
        stop();
    }
    return ok;
}

void PipeWireStream::stop() {
    // Nothing was started, or it has been stopped already.
    if (!loop) return;
    pw_thread_loop_lock(loop);
    if (stream) pw_stream_destroy(stream);
    stream = nullptr;
    pw_thread_loop_unlock(loop);
    pw_thread_loop_stop(loop);
    pw_thread_loop_destroy(loop);
    loop = nullptr;
}

}  // namespace sync_bench
