/*
 * Finds the user's folders from environment variables, with the user-dirs.dirs file as a second
 * source for the pictures folder. An empty string stands for "none" throughout and is passed on
 * instead of being replaced by a guessed path.
 */
#include "platform/user_dirs.h"

#include <cstdlib>
#include <fstream>

namespace platform {

namespace {

// The rules ignore a relative value: it would depend on where the program was started.
const char* absoluteEnv(const char* name) {
    // An empty value is refused too, since its first character is the terminator.
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? value : nullptr;
}

std::string configHome() {
    if (const char* config = absoluteEnv("XDG_CONFIG_HOME")) return config;
    if (const char* home = absoluteEnv("HOME")) return std::string(home) + "/.config";
    return "";
}

// XDG_PICTURES_DIR="$HOME/Pictures" or an absolute path in quotes, as xdg-user-dirs writes it.
std::string fromUserDirsFile(const std::string& home) {
    std::string base = configHome();
    if (base.empty()) return "";
    std::ifstream in(base + "/user-dirs.dirs");
    const std::string key = "XDG_PICTURES_DIR=\"";
    for (std::string line; std::getline(in, line);) {
        // An empty line already fails the compare, so back is not called on it.
        if (line.compare(0, key.size(), key) != 0 || line.back() != '"') continue;
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        // Drops the five characters of $HOME: "$HOME/Pictures" becomes home followed by
        // "/Pictures".
        if (value.compare(0, 5, "$HOME") == 0) return home.empty() ? "" : home + value.substr(5);
        return value.empty() || value[0] != '/' ? "" : value;
    }
    return "";
}

}  // namespace

std::string configDir() {
    std::string base = configHome();
    return base.empty() ? "" : base + "/korvanel";
}

std::string picturesDir() {
    const char* homeEnv = absoluteEnv("HOME");
    std::string home = homeEnv ? homeEnv : "";
    const char* env = absoluteEnv("XDG_PICTURES_DIR");
    std::string dir = env ? env : fromUserDirsFile(home);
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    // With trailing slashes gone, "$HOME/" from the file equals home as well and gives none.
    return dir == home ? "" : dir;
}

std::string tmpVariable() {
    const char* value = std::getenv("TMP");
    return value ? value : "";
}

}  // namespace platform
