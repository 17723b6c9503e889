#include "platform/user_dirs.h"

#include <cstdlib>

namespace platform {

namespace {
// The rules ignore a relative value: it would depend on where the program was started.
const char* absoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? value : nullptr;
}
}  // namespace

std::string configDir() {
    if (const char* config = absoluteEnv("XDG_CONFIG_HOME")) return std::string(config) + "/korvanel";
    if (const char* home = absoluteEnv("HOME")) return std::string(home) + "/.config/korvanel";
    return "";
}

}  // namespace platform
