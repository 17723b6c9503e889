#include "platform/backends/driver_modules.h"

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace backends {

namespace {

// The module's entry point, or null (and the message, ending with `consequence`).
void* loadEntry(const char* file, const char* entry, const char* consequence) {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    std::string why;
    if (ec) {
        why = "/proc/self/exe: " + ec.message();
    } else {
        const std::filesystem::path dir = self.parent_path();
        std::filesystem::path path = dir / file;
        if (!std::filesystem::exists(path, ec))
            path = (dir / ".." / "lib" / "korvanel" / file).lexically_normal();
        // Never closed: GTK can't be unloaded, and what it registers lives as long as the program.
        if (void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))
            if (void* found = dlsym(module, entry)) return found;
        why = dlerror();
    }
    std::fprintf(stderr, "korvanel: %s could not be loaded (%s), so %s\n", file, why.c_str(), consequence);
    return nullptr;
}

template <typename Driver>
const Driver* load(const char* file, const char* entry, const char* consequence) {
    void* found = loadEntry(file, entry, consequence);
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
