#include "platform/backends/backends.h"

#include "platform/gtk/backend.h"
#include "platform/headless/dialogs.h"
#include "platform/headless/silent_audio.h"
#include "platform/headless/video.h"
#include "platform/options.h"
#include "platform/sdl/audio.h"
#include "platform/sdl/video.h"

namespace platform {

const Backend desktopBackend{"desktop", &win::sdl::video, &win::gtkDialogBackend, &sdl::audio,
                             nullptr,   nullptr,          nullptr};
const Backend headlessBackend{"headless", &win::headless::video, &win::headless::dialogs, &headless::silentAudio,
                              nullptr,    nullptr,               nullptr};

namespace {
const Backend* const table[] = {&desktopBackend, &headlessBackend};
}

const Backend* findBackend(const std::string& name) {
    for (const Backend* backend : table)
        if (name == backend->name) return backend;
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
