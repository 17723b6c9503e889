#include "platform/backends/backends.h"

#include "platform/alsa/audio.h"
#include "platform/backends/desktop_audio.h"
#include "platform/gtk/backend.h"
#include "platform/headless/dialogs.h"
#include "platform/headless/silent_audio.h"
#include "platform/headless/video.h"
#include "platform/options.h"
#include "platform/pulse/audio.h"
#include "platform/recorder/recorder.h"
#include "platform/sdl/audio.h"
#include "platform/sdl/video.h"

namespace platform {

// Temporary files, the clock and the part runner are the real ones in these two rows.
const Backend desktopBackend{
    .name = "desktop", .video = &win::sdl::video, .dialogs = &win::gtkDialogBackend, .audio = &desktopAudio};
const Backend headlessBackend{.name = "headless",
                              .video = &win::headless::video,
                              .dialogs = &win::headless::dialogs,
                              .audio = &headless::silentAudio};

// A recording runs as headless does, in recorded time, into its file.
const Backend recorderBackend{.name = "recorder",
                              .video = &recorder::recordedVideo,
                              .dialogs = &win::headless::dialogs,
                              .audio = &recorder::recordedAudio,
                              .clock = &recorder::recordedClock};

namespace {
const Backend* const table[] = {&desktopBackend, &headlessBackend, &recorderBackend};
const AudioOutput* const audioOutputs[] = {&pulse::audio, &alsa::audio, &sdl::audio, &headless::silentAudio};
bool recording = false;
}  // namespace

const Backend* findBackend(const std::string& name) {
    for (const Backend* backend : table)
        if (name == backend->name) return backend;
    return nullptr;
}

const AudioOutput* findAudioOutput(const std::string& name) {
    for (const AudioOutput* output : audioOutputs)
        if (name == output->name) return output;
    return nullptr;
}

const Backend& chosenBackend() {
    if (recording) return recorderBackend;
    return options.headless ? headlessBackend : desktopBackend;
}

void installBackend(const Backend& backend) {
    win::setVideoBackend(backend.video, headlessBackend.video);
    win::setDialogBackend(backend.dialogs, headlessBackend.dialogs);
    setAudioOutputs(backend.audio, &headless::silentAudio);
    setTempFiles(backend.tempFiles);
    setClock(backend.clock);
    sandbox::setPartRunner(backend.runPart);
}

void setUpRecording(const RecordSettings& settings) {
    recorder::startRecording(settings);
    recording = true;
}

bool finishRecording(bool keep) { return recorder::finishRecording(keep); }
bool recordingInterrupted() { return recorder::recordingInterrupted(); }

}  // namespace platform
