#include "platform/pulse/audio.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/clock.h"

namespace pulse {

using namespace platform;  // the platform's stand-ins this driver implements

namespace {

// The server is reached through a main loop thread of libpulse's own; every call here takes
// its lock, and the stream's callbacks run with it held.
pa_threaded_mainloop* loop = nullptr;
pa_context* context = nullptr;
pa_stream* stream = nullptr;
AudioRender render = nullptr;
int32_t rate = 0, chunkFrames = 0;
bool running = false;  // renders happen only between resume and pause
std::vector<float> chunk;

struct Lock {
    Lock() { pa_threaded_mainloop_lock(loop); }
    ~Lock() { pa_threaded_mainloop_unlock(loop); }
};

void signalLoop(void*) { pa_threaded_mainloop_signal(loop, 0); }
void onContextState(pa_context*, void*) { signalLoop(nullptr); }
void onStreamState(pa_stream*, void*) { signalLoop(nullptr); }
void onDone(pa_stream*, int, void*) { signalLoop(nullptr); }

// Waits (with the lock held) until an operation has run, then lets it go.
void await(pa_operation* op) {
    if (!op) return;
    while (pa_operation_get_state(op) == PA_OPERATION_RUNNING) pa_threaded_mainloop_wait(loop);
    pa_operation_unref(op);
}

int64_t nominalAhead = 0;  // before the server's first timing report

// PipeWire's PulseAudio service hands what it read on to the graph a cycle later than its
// reports count: the cycle is added, its length learnt from the steps the read index takes
// (it moves a whole cycle at a time).
bool onPipeWire = false;
int64_t lastReadIndex = -1, cycleBytes = 0;

// Frames that a frame written now has in front of it before it is played: what was written
// and not yet played by the server's last report, less what has played since, plus the
// sink's own latency. Worked out from the report itself rather than libpulse's
// interpolation, whose smoothing PipeWire's PulseAudio service (it reports in whole graph
// cycles) leads off by many milliseconds for seconds at a time.
int64_t framesAhead(pa_stream* s) {
    const pa_timing_info* info = pa_stream_get_timing_info(s);
    if (!info || info->write_index_corrupt || info->read_index_corrupt) return nominalAhead;
    if (onPipeWire && info->read_index != lastReadIndex) {
        const int64_t step = info->read_index - lastReadIndex;
        if (lastReadIndex >= 0 && step > 0 && (cycleBytes == 0 || step < cycleBytes)) cycleBytes = step;
        lastReadIndex = info->read_index;
    }
    const double frameBytes = 2 * sizeof(float);
    double ahead = double(info->write_index - info->read_index + cycleBytes) / frameBytes +
                   double(info->sink_usec) * rate / 1e6;
    // The report left the server a transport's time before it was received.
    if (info->playing)
        ahead -= (double(pa_timeval_age(&info->timestamp)) + double(info->transport_usec)) * rate / 1e6;
    return std::max<int64_t>(0, int64_t(ahead));
}

void onWrite(pa_stream* s, size_t bytes, void*) {
    if (!running) return;
    if (pa_operation* op = pa_stream_update_timing_info(s, nullptr, nullptr)) pa_operation_unref(op);
    const size_t frameBytes = 2 * sizeof(float);
    // Whole chunks of the buffer size, so that a render is what the kit was set up for.
    for (size_t left = bytes / frameBytes; left > 0;) {
        const int32_t frames = int32_t(std::min<size_t>(left, size_t(chunkFrames)));
        render(chunk.data(), frames, nowNs(), framesAhead(s));
        pa_stream_write(s, chunk.data(), size_t(frames) * frameBytes, nullptr, 0, PA_SEEK_RELATIVE);
        left -= size_t(frames);
    }
}

void onServerInfo(pa_context*, const pa_server_info* info, void*) {
    onPipeWire = info && info->server_name && std::strstr(info->server_name, "PipeWire");
    signalLoop(nullptr);
}

bool startServer(std::string& error) {
    if (context && pa_context_get_state(context) == PA_CONTEXT_READY) return true;
    if (!loop) {
        loop = pa_threaded_mainloop_new();
        if (!loop || pa_threaded_mainloop_start(loop) != 0) {
            error = "PulseAudio main loop would not start";
            return false;
        }
    }
    Lock lock;
    if (context) {
        pa_context_unref(context);
        context = nullptr;
    }
    context = pa_context_new(pa_threaded_mainloop_get_api(loop), "Korvanel");
    pa_context_set_state_callback(context, onContextState, nullptr);
    // No autospawn: a desktop without a sound server is told so, and another output is tried.
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        error = pa_strerror(pa_context_errno(context));
        return false;
    }
    pa_context_state_t state;
    while ((state = pa_context_get_state(context)) != PA_CONTEXT_READY && PA_CONTEXT_IS_GOOD(state))
        pa_threaded_mainloop_wait(loop);
    if (state != PA_CONTEXT_READY) {
        error = pa_strerror(pa_context_errno(context));
        return false;
    }
    await(pa_context_get_server_info(context, onServerInfo, nullptr));
    return true;
}

bool open(const AudioRequest& request, AudioOpened* opened) {
    if (!startServer(opened->error)) {
        opened->outputStarted = false;
        return false;
    }
    Lock lock;
    render = request.render;
    rate = request.rate;
    chunkFrames = std::max(1, request.bufferFrames);
    chunk.assign(size_t(chunkFrames) * 2, 0.0f);
    // Four buffers in flight and at least 50 ms: room for a late wake on a busy machine
    // without a dropout. The latency this adds is told with every buffer, so the position
    // handed out stays the one being heard.
    const uint32_t chunkBytes = uint32_t(chunkFrames) * 2 * sizeof(float);
    const uint32_t floorBytes = uint32_t(rate / 20) * 2 * sizeof(float);
    pa_buffer_attr attr{};
    attr.maxlength = uint32_t(-1);
    attr.tlength = std::max(4 * chunkBytes, floorBytes);
    attr.prebuf = uint32_t(-1);
    attr.minreq = chunkBytes;
    attr.fragsize = uint32_t(-1);
    const pa_sample_spec format{PA_SAMPLE_FLOAT32NE, uint32_t(rate), 2};
    const auto flags = pa_stream_flags_t(PA_STREAM_START_CORKED | PA_STREAM_INTERPOLATE_TIMING |
                                         PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_ADJUST_LATENCY);
    // A fresh stream for each sink tried: one that failed to connect can't be used again.
    auto connect = [&](const char* sink) {
        stream = pa_stream_new(context, "Demo", &format, nullptr);
        if (!stream) return false;
        pa_stream_set_state_callback(stream, onStreamState, nullptr);
        pa_stream_set_write_callback(stream, onWrite, nullptr);
        pa_stream_state_t state = PA_STREAM_FAILED;
        if (pa_stream_connect_playback(stream, sink, &attr, flags, nullptr, nullptr) == 0)
            while ((state = pa_stream_get_state(stream)) != PA_STREAM_READY && PA_STREAM_IS_GOOD(state))
                pa_threaded_mainloop_wait(loop);
        if (state == PA_STREAM_READY) return true;
        pa_stream_unref(stream);
        stream = nullptr;
        return false;
    };
    const char* sink = request.device.empty() ? nullptr : request.device.c_str();
    bool ready = connect(sink);
    if (!ready && sink) {
        opened->deviceMissing = pa_strerror(pa_context_errno(context));
        ready = connect(nullptr);
    }
    if (!ready) {
        opened->error = pa_strerror(pa_context_errno(context));
        return false;
    }
    opened->rate = rate;
    opened->bufferFrames = chunkFrames;
    opened->latencyFrames = nominalAhead = attr.tlength / (2 * sizeof(float));
    lastReadIndex = -1;
    cycleBytes = 0;
    return true;
}

void cork(bool on) {
    if (!stream) return;
    await(pa_stream_cork(stream, on ? 1 : 0, onDone, nullptr));
}

void resume(int32_t) {
    if (!stream) return;
    Lock lock;
    running = true;
    // What the server asked for while we were paused was left unwritten, and it asks again
    // only for room it gains: fill that room now.
    const size_t room = pa_stream_writable_size(stream);
    if (room != size_t(-1) && room > 0) onWrite(stream, room, nullptr);
    cork(false);
}

// The write callback runs with the loop's lock held, so once we hold it none is under way.
void pause() {
    if (!stream) return;
    Lock lock;
    running = false;
    cork(true);
}

void close() {
    if (!stream) return;
    pause();
    Lock lock;
    pa_stream_disconnect(stream);
    pa_stream_unref(stream);
    stream = nullptr;
}

void release() {
    if (!loop) return;
    {
        Lock lock;
        if (context) {
            pa_context_disconnect(context);
            pa_context_unref(context);
            context = nullptr;
        }
    }
    pa_threaded_mainloop_stop(loop);
    pa_threaded_mainloop_free(loop);
    loop = nullptr;
}

void addSink(pa_context*, const pa_sink_info* info, int eol, void* names) {
    if (eol) {
        signalLoop(nullptr);
        return;
    }
    // The description is what the desktop's own sound settings show.
    if (info && info->name)
        static_cast<std::vector<AudioDevice>*>(names)->push_back(
            {info->name, info->description && *info->description ? info->description : info->name});
}

std::vector<AudioDevice> devices() {
    std::vector<AudioDevice> names;
    std::string error;
    if (!startServer(error)) return names;
    Lock lock;
    await(pa_context_get_sink_info_list(context, addSink, &names));
    return names;
}

// Asked before any output is chosen: with no server the main loop's thread is let go, so
// that the output tried next doesn't run beside it; an open() later starts it anew.
bool available() {
    std::string error;
    if (startServer(error)) return true;
    if (!stream) release();
    return false;
}

}  // namespace

const AudioOutput audio{"pulse", open, resume, pause, close, release, devices, available};

}  // namespace pulse
