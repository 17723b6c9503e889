/*
 * Turns a module's file name and entry symbol into a typed driver pointer. The getters share load
 * and keep its answer in a function-local static, so a failed load is remembered as null and not
 * tried again.
 */
#include "platform/backends/driver_modules.h"

#include "platform/module_loader.h"

namespace backends {

namespace {
template <typename Driver>
const Driver* load(const char* file, const char* entry, const char* consequence) {
    // The entry comes back untyped, so Driver must be the type that the module's function really
    // returns; the compiler can't check it.
    void* found = platform::loadModuleEntry(file, entry, consequence);
    return found ? reinterpret_cast<const Driver* (*)()>(found)() : nullptr;
}
}  // namespace

const gtk::GtkDriver* gtkDriver() {
    static const gtk::GtkDriver* driver = load<gtk::GtkDriver>(
        "libkorvanel-gtk.so", "korvanel_gtk_driver",
        "dialogs can't be shown and count as cancelled (--run plays an archive without them)");
    return driver;
}

const recorder::RecorderDriver* recorderDriver() {
    static const recorder::RecorderDriver* driver = load<recorder::RecorderDriver>(
        "libkorvanel-recorder.so", "korvanel_recorder_driver", "nothing is recorded");
    return driver;
}

const platform::AudioOutput* pipewireAudio() {
    static const platform::AudioOutput* output = load<platform::AudioOutput>(
        "libkorvanel-pipewire.so", "korvanel_pipewire_audio", "sound goes to PipeWire's PulseAudio service");
    return output;
}

}  // namespace backends
