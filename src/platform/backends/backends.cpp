#include "platform/backends/backends.h"

#include "platform/gtk/backend.h"
#include "platform/headless/dialogs.h"
#include "platform/headless/silent_audio.h"
#include "platform/headless/video.h"
#include "platform/options.h"
#include "platform/sdl/audio.h"
#include "platform/sdl/video.h"

namespace platform {

// Temporary files, the clock and the part runner are the same real ones in both rows.
const Backend desktopBackend{.name = "desktop",
                             .video = &win::sdl::video,
                             .dialogs = &win::gtkDialogBackend,
                             .audio = &sdl::audio};
const Backend headlessBackend{.name = "headless",
                              .video = &win::headless::video,
                              .dialogs = &win::headless::dialogs,
                              .audio = &headless::silentAudio};

namespace {
const Backend* const table[] = {&desktopBackend, &headlessBackend};
const AudioOutput* const audioOutputs[] = {&sdl::audio, &headless::silentAudio};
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

const Backend& chosenBackend() { return options.headless ? headlessBackend : desktopBackend; }

void installBackend(const Backend& backend) {
    win::setVideoBackend(backend.video, headlessBackend.video);
    win::setDialogBackend(backend.dialogs, headlessBackend.dialogs);
    setAudioOutputs(backend.audio, &headless::silentAudio);
    setTempFiles(backend.tempFiles);
    setClock(backend.clock);
    sandbox::setPartRunner(backend.runPart);
}

}  // namespace platform
