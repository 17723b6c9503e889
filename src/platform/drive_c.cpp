/*
 * Works out the directory behind drive C: anew on each request and tries to create it. The path
 * comes back even when that fails, so the failure first shows when a file in it is opened.
 */
#include "platform/drive_c.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace platform {

namespace {
std::string chosenDir;

std::string defaultDir() {
    // A variable set to an empty text counts as unset, here and below.
    if (const char* env = std::getenv("KORVANEL_DRIVE_C"); env && *env) return env;
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state)
        return std::string(state) + "/korvanel";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/state/korvanel";
    return "/tmp/korvanel";
}
}  // namespace

void setDriveC(const std::string& dir) { chosenDir = dir; }

std::string driveCDir() {
    std::string dir = chosenDir.empty() ? defaultDir() : chosenDir;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return dir;
}

std::string driveCPath(const std::string& name) { return driveCDir() + "/" + name; }

}  // namespace platform
