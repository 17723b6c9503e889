#include "platform/pipewire/audio.h"

#include <pipewire/pipewire.h>
#include <spa/param/audio/format-utils.h>
#include <spa/pod/builder.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <vector>

#include "platform/clock.h"

namespace pipewire {

using namespace platform;  // the platform's stand-ins this driver implements

namespace {

// The server is reached through a loop thread of libpipewire's own; every call here takes
// its lock. The stream's process callback runs on the graph's thread, so that a buffer is
// rendered within the cycle that asks for it; renderLock keeps it apart from pause().
pw_thread_loop* loop = nullptr;
pw_context* context = nullptr;
pw_core* core = nullptr;
spa_hook coreListener{};
pw_registry* registry = nullptr;
spa_hook registryListener{};
pw_stream* stream = nullptr;
spa_hook streamListener{};
std::mutex renderLock;
bool running = false;  // renders happen only between resume and pause
AudioRender render = nullptr;
int32_t rate = 0, chunkFrames = 0;
std::vector<AudioDevice> sinks;  // every audio sink the server has, by node.name
int syncSeq = -1;
bool synced = false, coreFailed = false;

struct Lock {
    Lock() { pw_thread_loop_lock(loop); }
    ~Lock() { pw_thread_loop_unlock(loop); }
};

int64_t monotonic() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void onCoreDone(void*, uint32_t id, int seq) {
    if (id == PW_ID_CORE && seq == syncSeq) synced = true;
    pw_thread_loop_signal(loop, false);
}

void onCoreError(void*, uint32_t id, int, int, const char*) {
    if (id == PW_ID_CORE) coreFailed = true;
    pw_thread_loop_signal(loop, false);
}

const pw_core_events coreEvents = [] {
    pw_core_events e{};
    e.version = PW_VERSION_CORE_EVENTS;
    e.done = onCoreDone;
    e.error = onCoreError;
    return e;
}();

void onGlobal(void*, uint32_t, uint32_t, const char* type, uint32_t, const spa_dict* props) {
    if (!props || std::strcmp(type, PW_TYPE_INTERFACE_Node) != 0) return;
    const char* mediaClass = spa_dict_lookup(props, PW_KEY_MEDIA_CLASS);
    const char* name = spa_dict_lookup(props, PW_KEY_NODE_NAME);
    const char* description = spa_dict_lookup(props, PW_KEY_NODE_DESCRIPTION);
    if (mediaClass && name && std::strcmp(mediaClass, "Audio/Sink") == 0)
        sinks.push_back({name, description && *description ? description : name});
}

const pw_registry_events registryEvents = [] {
    pw_registry_events e{};
    e.version = PW_VERSION_REGISTRY_EVENTS;
    e.global = onGlobal;
    return e;
}();

// Waits (with the lock held) until the server has answered everything asked before.
bool roundTrip() {
    synced = false;
    syncSeq = pw_core_sync(core, PW_ID_CORE, 0);
    while (!synced && !coreFailed)
        if (pw_thread_loop_timed_wait(loop, 2) != 0) return false;
    return synced;
}

void disconnect() {
    if (registry) {
        spa_hook_remove(&registryListener);
        pw_proxy_destroy(reinterpret_cast<pw_proxy*>(registry));
        registry = nullptr;
    }
    if (core) {
        spa_hook_remove(&coreListener);
        pw_core_disconnect(core);
        core = nullptr;
    }
    if (context) {
        pw_context_destroy(context);
        context = nullptr;
    }
}

// Connected, with the list of sinks up to date. No server, or one with no audio sink (a
// desktop whose PipeWire carries only video), is no PipeWire for sound.
bool startServer(std::string& error) {
    static const bool initialised = (pw_init(nullptr, nullptr), true);
    (void)initialised;
    if (!loop) {
        loop = pw_thread_loop_new("korvanel-pipewire", nullptr);
        if (!loop || pw_thread_loop_start(loop) != 0) {
            error = "PipeWire loop would not start";
            return false;
        }
    }
    Lock lock;
    if (core && !coreFailed) {
        // A fresh registry lists every sink there is now.
        sinks.clear();
        spa_hook_remove(&registryListener);
        pw_proxy_destroy(reinterpret_cast<pw_proxy*>(registry));
        registry = pw_core_get_registry(core, PW_VERSION_REGISTRY, 0);
        pw_registry_add_listener(registry, &registryListener, &registryEvents, nullptr);
        if (roundTrip() && !sinks.empty()) return true;
    }
    disconnect();
    coreFailed = false;
    sinks.clear();
    context = pw_context_new(pw_thread_loop_get_loop(loop), nullptr, 0);
    core = context ? pw_context_connect(context, nullptr, 0) : nullptr;
    if (!core) {
        error = "PipeWire is not running";
        disconnect();
        return false;
    }
    pw_core_add_listener(core, &coreListener, &coreEvents, nullptr);
    registry = pw_core_get_registry(core, PW_VERSION_REGISTRY, 0);
    pw_registry_add_listener(registry, &registryListener, &registryEvents, nullptr);
    if (!roundTrip()) {
        error = "PipeWire does not answer";
        disconnect();
        return false;
    }
    if (sinks.empty()) {
        error = "PipeWire has no sound output";
        return false;
    }
    return true;
}

void onProcess(void*) {
    pw_buffer* b = pw_stream_dequeue_buffer(stream);
    if (!b) return;
    spa_data& d = b->buffer->datas[0];
    const uint32_t frameBytes = 2 * sizeof(float);
    uint32_t frames = d.data ? d.maxsize / frameBytes : 0;
    if (b->requested) frames = std::min<uint32_t>(frames, uint32_t(b->requested));
    auto* out = static_cast<float*>(d.data);
    {
        std::lock_guard<std::mutex> guard(renderLock);
        if (running && frames > 0) {
            // The buffer's first frame is played the delay to the device, plus what is
            // queued in front of it, after the cycle began; told in the graph's rate.
            pw_time t{};
            pw_stream_get_time_n(stream, &t, sizeof t);
            const double graphTicks = double(t.delay) + double(t.queued) + double(t.buffered);
            const double aheadNs = t.rate.denom ? graphTicks * 1e9 * double(t.rate.num) / double(t.rate.denom)
                                                : 0;
            const int64_t sinceCycle = t.now > 0 ? monotonic() - t.now : 0;
            const int64_t wake = nowNs();
            int64_t ahead = std::max<int64_t>(0, int64_t((aheadNs - double(sinceCycle)) * rate / 1e9));
            // Whole chunks of the buffer size, so that a render is what the kit was set up for.
            for (uint32_t done = 0; done < frames;) {
                const int32_t n = int32_t(std::min<uint32_t>(frames - done, uint32_t(chunkFrames)));
                render(out + 2 * done, n, wake, ahead);
                ahead += n;
                done += uint32_t(n);
            }
        } else if (out) {
            std::fill(out, out + 2 * size_t(frames), 0.0f);
        }
    }
    d.chunk->offset = 0;
    d.chunk->stride = int32_t(frameBytes);
    d.chunk->size = frames * frameBytes;
    b->size = frames;
    pw_stream_queue_buffer(stream, b);
}

void onStreamState(void*, pw_stream_state, pw_stream_state, const char*) {
    pw_thread_loop_signal(loop, false);
}

const pw_stream_events streamEvents = [] {
    pw_stream_events e{};
    e.version = PW_VERSION_STREAM_EVENTS;
    e.state_changed = onStreamState;
    e.process = onProcess;
    return e;
}();

void destroyStream() {
    if (!stream) return;
    spa_hook_remove(&streamListener);
    pw_stream_destroy(stream);
    stream = nullptr;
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
    // Four buffers a cycle and at least 50 ms, as the PulseAudio output keeps in flight:
    // room for a late wake on a busy machine. The graph tells the delay this adds with
    // every cycle, so the position handed out stays the one being heard.
    const int32_t latency = std::max(4 * chunkFrames, rate / 20);
    const std::string latencyText = std::to_string(latency) + "/" + std::to_string(rate);
    pw_properties* props = pw_properties_new(PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, "Playback",
                                             PW_KEY_MEDIA_ROLE, "Game", PW_KEY_APP_NAME, "Korvanel",
                                             PW_KEY_NODE_NAME, "Korvanel", PW_KEY_NODE_DESCRIPTION, "Demo",
                                             PW_KEY_NODE_LATENCY, latencyText.c_str(), nullptr);
    if (!request.device.empty()) {
        if (std::any_of(sinks.begin(), sinks.end(),
                        [&](const AudioDevice& d) { return d.name == request.device; }))
            pw_properties_set(props, PW_KEY_TARGET_OBJECT, request.device.c_str());
        else
            opened->deviceMissing = "no such PipeWire sink";
    }
    stream = pw_stream_new(core, "Demo", props);
    if (!stream) {
        opened->error = "PipeWire would not make a stream";
        return false;
    }
    pw_stream_add_listener(stream, &streamListener, &streamEvents, nullptr);
    uint8_t pod[1024];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(pod, sizeof pod);
    spa_audio_info_raw info{};
    info.format = SPA_AUDIO_FORMAT_F32;
    info.rate = uint32_t(rate);
    info.channels = 2;
    info.position[0] = SPA_AUDIO_CHANNEL_FL;
    info.position[1] = SPA_AUDIO_CHANNEL_FR;
    const spa_pod* params[] = {spa_format_audio_raw_build(&builder, SPA_PARAM_EnumFormat, &info)};
    // Inactive until resume: the kit renders only after it has set up what it plays.
    const auto flags = pw_stream_flags(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS |
                                       PW_STREAM_FLAG_RT_PROCESS | PW_STREAM_FLAG_INACTIVE);
    pw_stream_state state = PW_STREAM_STATE_ERROR;
    const char* why = nullptr;
    if (pw_stream_connect(stream, PW_DIRECTION_OUTPUT, PW_ID_ANY, flags, params, 1) == 0)
        while ((state = pw_stream_get_state(stream, &why)) == PW_STREAM_STATE_CONNECTING)
            if (pw_thread_loop_timed_wait(loop, 5) != 0) break;
    if (state != PW_STREAM_STATE_PAUSED && state != PW_STREAM_STATE_STREAMING) {
        opened->error = why ? why : "the PipeWire stream did not connect";
        destroyStream();
        return false;
    }
    opened->rate = rate;
    opened->bufferFrames = chunkFrames;
    opened->latencyFrames = latency;
    return true;
}

void resume(int32_t) {
    if (!stream) return;
    Lock lock;
    {
        std::lock_guard<std::mutex> guard(renderLock);
        running = true;
    }
    pw_stream_set_active(stream, true);
}

// Once renderLock is taken with running false, no render is under way or can start.
void pause() {
    if (!stream) return;
    Lock lock;
    {
        std::lock_guard<std::mutex> guard(renderLock);
        running = false;
    }
    pw_stream_set_active(stream, false);
}

void close() {
    if (!stream) return;
    pause();
    Lock lock;
    destroyStream();
}

void release() {
    if (!loop) return;
    {
        Lock lock;
        destroyStream();
        disconnect();
    }
    pw_thread_loop_stop(loop);
    pw_thread_loop_destroy(loop);
    loop = nullptr;
}

std::vector<AudioDevice> devices() {
    std::string error;
    if (!startServer(error)) return {};
    Lock lock;
    return sinks;
}

// Asked before any output is chosen: with no PipeWire for sound, the loop's thread is let
// go, so that the output tried next doesn't run beside it; an open() later starts it anew.
bool available() {
    std::string error;
    if (startServer(error)) return true;
    if (!stream) release();
    return false;
}

}  // namespace

const AudioOutput audio{"pipewire", open, resume, pause, close, release, devices, available};

}  // namespace pipewire

extern "C" const platform::AudioOutput* korvanel_pipewire_audio() { return &pipewire::audio; }
