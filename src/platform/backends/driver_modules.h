#pragma once
// The drivers whose libraries cost the most to load, GTK 3, FFmpeg and PipeWire, are modules
// of their own (platform/module_loader.h), loaded the first time they are needed: a run that
// shows no dialog, records nothing and plays no sound to PipeWire never loads them.
#include "platform/audio_output.h"
#include "platform/gtk/backend.h"
#include "platform/recorder/recorder.h"

namespace backends {

// Loaded on the first call; null when the module can't be, said once on stderr with the
// file and the loader's reason.
const gtk::GtkDriver* gtkDriver();
const recorder::RecorderDriver* recorderDriver();
const platform::AudioOutput* pipewireAudio();

}  // namespace backends
