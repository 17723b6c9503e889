#include "platform/backends/backends.h"

#include <cstdlib>

#include "platform/backends/desktop_audio.h"
#include "platform/backends/driver_modules.h"
#include "platform/headless/dialogs.h"
#include "platform/headless/picture_catch.h"
#include "platform/headless/silent_audio.h"
#include "platform/headless/video.h"
#include "platform/memory_files.h"
#include "platform/options.h"
#include "platform/sdl/video.h"

namespace backends {

using namespace platform;  // the table of backends installs the platform's stand-ins

namespace {
bool startGtk();
// Until the first dialog only the start: it loads the GTK module and becomes the driver's
// own backend, which then starts.
win::DialogBackend gtkDialogs{startGtk};
bool startGtk() {
    const gtk::GtkDriver* gtk = gtkDriver();
    if (!gtk) return false;
    gtkDialogs = *gtk->dialogs;
    return !gtkDialogs.start || gtkDialogs.start();
}
}  // namespace

// Temporary files, the clock and the part runner are the real ones in these two rows.
const Backend desktopBackend{
    .name = "desktop", .video = &sdl::video, .dialogs = &gtkDialogs, .audio = &desktopAudio};
const Backend headlessBackend{.name = "headless",
                              .video = &headless::video,
                              .dialogs = &headless::dialogs,
                              .audio = &headless::silentAudio};

const Backend thumbnailBackend{.name = "thumbnail",
                               .video = &headless::catchingVideo,
                               .dialogs = &headless::dialogs,
                               .audio = &headless::silentAudio,
                               .tempFiles = &platform::memoryFiles};

void setUpThumbnail() {
    ::setenv("TMP", "/tmp", 0);  // any name will do: memoryFiles takes none
    chooseBackend(thumbnailBackend);
}

const platform::Picture* thumbnailPicture() { return headless::caughtPicture(); }

namespace {
// A recording runs as headless does, in recorded time, into its file; the recorder's
// module fills in its drivers.
Backend recorderRow{.name = "recorder", .dialogs = &headless::dialogs};
}  // namespace
const Backend& recorderBackend = recorderRow;

namespace {
const Backend* const table[] = {&desktopBackend, &headlessBackend, &recorderRow, &thumbnailBackend};
bool recording = false;
const Backend* chosen = nullptr;
}  // namespace

const Backend* findBackend(const std::string& name) {
    for (const Backend* backend : table)
        if (name == backend->name) return backend;
    return nullptr;
}

const AudioOutput* findAudioOutput(const std::string& name) {
    for (const AudioOutput* output : desktopOutputs())
        if (name == output->name) return output;
    return name == headless::silentAudio.name ? &headless::silentAudio : nullptr;
}

void chooseBackend(const Backend& backend) { chosen = &backend; }

const Backend& chosenBackend() {
    if (chosen) return *chosen;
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

bool setUpRecording(const RecordSettings& settings) {
    const recorder::RecorderDriver* driver = recorderDriver();
    if (!driver) return false;
    recorderRow.video = driver->video;
    recorderRow.audio = driver->audio;
    recorderRow.clock = driver->clock;
    driver->start(settings);
    recording = true;
    return true;
}

bool finishRecording(bool keep) { return recorderDriver()->finish(keep); }
bool recordingInterrupted() { return recorderDriver()->interrupted(); }

}  // namespace backends
