/*
 * Finds the directory that stands for drive C and builds paths in it. One set by setDriveC wins
 * over the environment, which is otherwise read afresh on each call. An empty string means no
 * directory and passes from defaultDir through to driveCPath.
 */
#include "platform/drive_c.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace platform {

namespace {
std::string chosenDir;

// As the XDG rules say, a relative $XDG_STATE_HOME or $HOME counts as none.
const char* absoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? value : nullptr;
}

std::string defaultDir() {
    // Unlike the two variables below, this one may be relative; when empty it counts as unset.
    if (const char* env = std::getenv("KORVANEL_DRIVE_C"); env && *env) return env;
    if (const char* state = absoluteEnv("XDG_STATE_HOME")) return std::string(state) + "/korvanel";
    if (const char* home = absoluteEnv("HOME")) return std::string(home) + "/.local/state/korvanel";
    return "";
}
}  // namespace

void setDriveC(const std::string& dir) { chosenDir = dir; }

std::string driveCDir() {
    std::string dir = chosenDir.empty() ? defaultDir() : chosenDir;
    if (dir.empty()) return "";
    std::error_code ec;
    // With an error code a failure doesn't throw, and the path is returned all the same.
    std::filesystem::create_directories(dir, ec);
    return dir;
}

std::string driveCPath(const std::string& name) {
    std::string dir = driveCDir();
    return dir.empty() ? "" : dir + "/" + name;
}

std::string noDriveC(const std::string& what) {
    return "no directory stands for drive C: (give --drive-c DIR, or set KORVANEL_DRIVE_C or HOME), so " +
           what;
}

}  // namespace platform
