/*
 * Loads a shared module and returns the address of one entry in it. Any failure prints the reason
 * and the consequence and returns null, so the caller can go on without the module.
 */
#include "platform/module_loader.h"

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace platform {

void* loadModuleEntry(const char* file, const char* entry, const char* consequence) {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    std::string why;
    if (ec) {
        why = "/proc/self/exe: " + ec.message();
    } else {
        // Searched from the program's own place, not the working directory: a program in
        // /opt/x/bin tries that directory first, then /opt/x/lib/korvanel.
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

}  // namespace platform
