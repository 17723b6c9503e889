/*
 * Plays stereo float sound through ALSA. open chooses the PCM and settles its rate and period, but
 * starts nothing; resume starts the writer thread, which has render fill one period at a time and
 * writes it out. pause joins that thread before it drops what is queued, and close goes through
 * pause. The PCM, render, periodFrames and buffer are shared with the writer without a lock, so
 * open must run only while there is no writer.
 */
#include "platform/alsa/audio.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/library_log.h"

namespace alsa {

using namespace platform;  // the platform's stand-ins this driver implements

namespace {

snd_pcm_t* pcm = nullptr;
AudioRender render = nullptr;
snd_pcm_uframes_t periodFrames = 0;
std::thread writer;
std::atomic<bool> stopAsked{false};
// One period of interleaved stereo, so two floats for each frame.
std::vector<float> buffer;

// rate and period come in as wishes and go out as what the device settled on. The first step that
// fails leaves r negative, which skips the rest and gives error its text.
bool configure(snd_pcm_t* p, unsigned& rate, snd_pcm_uframes_t& period, std::string& error) {
    snd_pcm_hw_params_t* hw = nullptr;
    snd_pcm_hw_params_alloca(&hw);
    snd_pcm_hw_params_any(p, hw);
    int r = snd_pcm_hw_params_set_access(p, hw, SND_PCM_ACCESS_RW_INTERLEAVED);
    if (r >= 0) r = snd_pcm_hw_params_set_format(p, hw, SND_PCM_FORMAT_FLOAT);
    if (r >= 0) r = snd_pcm_hw_params_set_channels(p, hw, 2);
    if (r >= 0) r = snd_pcm_hw_params_set_rate_near(p, hw, &rate, nullptr);
    // Four periods of the buffer size and at least 50 ms: room for a late wake on a busy
    // machine without a dropout; the delay told before every write keeps the position exact
    // whatever the buffer holds.
    if (r >= 0) r = snd_pcm_hw_params_set_period_size_near(p, hw, &period, nullptr);
    // With periods of 512 frames at 48000 Hz, four make 2048 but 50 ms is 2400, so 2400 is asked
    // for; periods of 1024 give 4096.
    snd_pcm_uframes_t total = std::max<snd_pcm_uframes_t>(period * 4, rate / 20);
    if (r >= 0) r = snd_pcm_hw_params_set_buffer_size_near(p, hw, &total);
    if (r >= 0) r = snd_pcm_hw_params(p, hw);
    if (r < 0) {
        error = snd_strerror(r);
        return false;
    }
    // Read back after the parameters are installed, because open sizes the buffer and writeLoop
    // its writes by this value.
    snd_pcm_hw_params_get_period_size(hw, &period, nullptr);
    return true;
}

void writeLoop() {
    const int32_t frames = int32_t(periodFrames);
    while (!stopAsked) {
        // The timeout lets the loop look at stopAsked about every 100 ms even when the device
        // takes nothing.
        const int ready = snd_pcm_wait(pcm, 100);
        if (ready < 0) {
            snd_pcm_recover(pcm, ready, 1);
            continue;
        }
        if (ready == 0) continue;
        snd_pcm_sframes_t delay = 0;
        // A delay that can't be read, or a negative one, counts as nothing queued ahead.
        if (snd_pcm_delay(pcm, &delay) < 0 || delay < 0) delay = 0;
        render(buffer.data(), frames, nowNs(), int64_t(delay));
        for (int32_t done = 0; done < frames && !stopAsked;) {
            snd_pcm_sframes_t n = snd_pcm_writei(pcm, buffer.data() + size_t(done) * 2,
                                                 snd_pcm_uframes_t(frames - done));
            // After a successful recovery n is 0 and the same frames are tried again. If recovery
            // fails the rest counts as written: with 200 of 512 done, n becomes 312 and the loop
            // ends.
            if (n < 0) n = snd_pcm_recover(pcm, int(n), 1) < 0 ? frames - done : 0;
            done += int32_t(n);
        }
    }
}

bool open(const AudioRequest& request, AudioOpened* opened) {
    const std::string name = request.device.empty() ? "default" : request.device;
    int r = snd_pcm_open(&pcm, name.c_str(), SND_PCM_STREAM_PLAYBACK, 0);
    if (r < 0 && !request.device.empty()) {
        // The reason is kept even if the default device then opens, so the caller can tell that
        // the named one gave way.
        opened->deviceMissing = snd_strerror(r);
        r = snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0);
    }
    if (r < 0) {
        opened->error = snd_strerror(r);
        opened->outputStarted = false;
        pcm = nullptr;
        return false;
    }
    unsigned rate = unsigned(request.rate);
    periodFrames = snd_pcm_uframes_t(std::max(16, request.bufferFrames));
    if (!configure(pcm, rate, periodFrames, opened->error)) {
        snd_pcm_close(pcm);
        pcm = nullptr;
        return false;
    }
    render = request.render;
    buffer.assign(size_t(periodFrames) * 2, 0.0f);
    opened->rate = int32_t(rate);
    opened->bufferFrames = int32_t(periodFrames);
    opened->latencyFrames = 4 * int64_t(periodFrames);  // until the first delay is read
    return true;
}

void resume(int32_t) {
    // Assigning to a std::thread that is still joinable would end the program, so a second resume
    // does nothing.
    if (!pcm || writer.joinable()) return;
    // The drop in pause leaves the PCM stopped, and it must be prepared before it takes frames
    // again.
    snd_pcm_prepare(pcm);
    stopAsked = false;
    writer = std::thread(writeLoop);
}

// Joining the writer waits for a render under way.
void pause() {
    if (!writer.joinable()) return;
    stopAsked = true;
    writer.join();
    // Discards the queued frames instead of playing them out; the writer is already joined, so no
    // write is cut into.
    snd_pcm_drop(pcm);
}

void close() {
    pause();
    if (pcm) snd_pcm_close(pcm);
    pcm = nullptr;
}

void release() {}

std::vector<AudioDevice> devices() {
    std::vector<AudioDevice> names;
    void** hints = nullptr;
    if (snd_device_name_hint(-1, "pcm", &hints) < 0) return names;
    for (void** h = hints; *h; ++h) {
        char* name = snd_device_name_get_hint(*h, "NAME");
        char* io = snd_device_name_get_hint(*h, "IOID");
        char* desc = snd_device_name_get_hint(*h, "DESC");
        // Output devices only: no IOID means both ways.
        if (name && (!io || std::string(io) == "Output") && std::string(name) != "default") {
            // The card on the first line, what the device is for on the next.
            std::string shown = desc ? desc : name;
            // ALSA separates the lines of a description with newlines; each becomes a comma and a
            // space.
            for (size_t at; (at = shown.find('\n')) != std::string::npos;) shown.replace(at, 1, ", ");
            names.push_back({name, shown});
        }
        // The hint strings belong to the caller; free accepts the null ones.
        free(name);
        free(io);
        free(desc);
    }
    snd_device_name_free_hint(hints);
    return names;
}

// A PCM that opens now: a card, or a plugin such as a sound server's.
bool available() {
    snd_pcm_t* probe = nullptr;
    // Without SND_PCM_NONBLOCK, opening a device in use could wait for it instead of failing at
    // once.
    if (snd_pcm_open(&probe, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return false;
    snd_pcm_close(probe);
    return true;
}

}  // namespace

namespace {
void toLibraryLog(const char* file, int line, const char* function, int error, const char* format, ...) {
    char text[200];
    // n is the length the full text would have, so 200 or more means text is already full. Both
    // later steps check this before writing at text + n.
    int n = std::snprintf(text, sizeof text, "ALSA lib %s:%d:(%s) ", file, line, function);
    va_list args;
    va_start(args, format);
    if (n >= 0 && size_t(n) < sizeof text)
        n += std::vsnprintf(text + n, sizeof text - size_t(n), format, args);
    va_end(args);
    if (error && n >= 0 && size_t(n) < sizeof text)
        std::snprintf(text + n, sizeof text - size_t(n), ": %s", snd_strerror(error));
    platform::libraryLog(text);
}
}  // namespace

void routeLibraryMessages() { snd_lib_error_set_handler(toLibraryLog); }

// Filled in by position: pause, close and release have the same type, so a swap would still
// compile. choose stays null.
const AudioOutput audio{"alsa", open, resume, pause, close, release, devices, available};

}  // namespace alsa
