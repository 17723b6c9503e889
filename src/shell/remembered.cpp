#include "shell/remembered.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/options.h"
#include "platform/program_files.h"
#include "platform/user_dirs.h"

namespace shell {

namespace {

const char kFileName[] = "settings";

bool remembering = false;
Remembered remembered;

// One line of the file: a number from low to high (a flag: 0 or 1), or a text taken as it
// stands.
struct Field {
    const char* key;
    int32_t* number;
    std::string* text;
    int32_t low = INT32_MIN, high = INT32_MAX;
};

constexpr int32_t kFlag[] = {0, 1};

Field flag(const char* key, int32_t* number) { return {key, number, nullptr, kFlag[0], kFlag[1]}; }

std::vector<Field> fieldsOf(Remembered& r) {
    return {
        flag("fullscreen", &r.settings.fullscreen),
        flag("resize-to-fullscreen", &r.settings.resizeToFullscreen),
        flag("run-only-when-active", &r.settings.runOnlyWhenActive),
        flag("double-size", &r.settings.doubleSize),
        flag("always-on-top", &r.settings.alwaysOnTop),
        flag("save-debug-file", &r.settings.saveDebugFile),
        {"archive", nullptr, &r.archive},
        {"window-scale", &r.windowScale, nullptr, 0, platform::kMaxWindowScale},
        {"sound-output-device", nullptr, &r.kit.outputDevice},
        {"sound-sample-rate", &r.kit.sampleRate, nullptr},
        {"sound-buffer-frames", &r.kit.bufferFrames, nullptr},
        {"sound-interpolation", &r.kit.interpolationFilter, nullptr},
        {"sound-stereo-separation", &r.kit.stereoSeparation, nullptr},
    };
}

std::string trimmed(const std::string& s) {
    size_t begin = s.find_first_not_of(" \t");
    if (begin == std::string::npos) return "";
    return s.substr(begin, s.find_last_not_of(" \t") + 1 - begin);
}

bool parseNumber(const std::string& text, int32_t low, int32_t high, int32_t& out) {
    errno = 0;
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end || errno || value < low || value > high) return false;
    out = int32_t(value);
    return true;
}

// Why a line can't be taken; empty when it was.
std::string takeLine(Remembered& r, const std::string& line) {
    size_t equals = line.find('=');
    if (equals == std::string::npos) return "no '=' in the line";
    std::string key = trimmed(line.substr(0, equals));
    std::string value = line.substr(equals + 1);
    value.erase(0, std::min(value.find_first_not_of(" \t"), value.size()));  // the blank after '='
    for (const Field& f : fieldsOf(r)) {
        if (key != f.key) continue;
        if (f.text) {
            if (f.text == &r.archive && value.size() > base::kMaxArchivePath)
                return "the archive's path is too long";
            *f.text = value;
        } else if (!parseNumber(trimmed(value), f.low, f.high, *f.number)) {
            std::string what = "a whole number";
            if (f.low == kFlag[0] && f.high == kFlag[1])
                what = "0 or 1";
            else if (f.low != INT32_MIN)
                what += " from " + std::to_string(f.low) + " to " + std::to_string(f.high);
            return std::string("'") + key + "' takes " + what;
        }
        return "";
    }
    return "unknown setting '" + key + "'";
}

void orFlags(base::Settings& into, const base::Settings& from) {
    into.fullscreen |= from.fullscreen;
    into.resizeToFullscreen |= from.resizeToFullscreen;
    into.runOnlyWhenActive |= from.runOnlyWhenActive;
    into.doubleSize |= from.doubleSize;
    into.alwaysOnTop |= from.alwaysOnTop;
    into.saveDebugFile |= from.saveDebugFile;
}

std::string absoluteArchivePath(const std::string& path) {
    if (path.empty()) return path;
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(path, ec).lexically_normal();
    // One too long for archivePath could not be loaded again; the path as given can.
    if (ec || absolute.string().size() > base::kMaxArchivePath) return path;
    return absolute.string();
}

void save() {
    if (remembering) writeRemembered(rememberedPath(), remembered);
}

}  // namespace

std::string rememberedPath() {
    std::string dir = platform::configDir();
    return dir.empty() ? "" : dir + "/" + kFileName;
}

Remembered readRemembered(const std::string& path) {
    const char* fresh = "the settings dialog starts from the defaults";
    std::ifstream in(path);
    if (!in) {
        if (errno == ENOENT)
            std::fprintf(stderr, "korvanel: no remembered settings in %s yet; %s\n", path.c_str(), fresh);
        else
            std::fprintf(stderr, "korvanel: can't read %s (%s); %s\n", path.c_str(), std::strerror(errno),
                         fresh);
        return {};
    }
    Remembered r;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string bare = trimmed(line);
        if (bare.empty() || bare[0] == '#') continue;
        std::string problem = takeLine(r, line);
        if (!problem.empty()) {
            std::fprintf(stderr, "korvanel: %s:%d: %s; %s\n", path.c_str(), number, problem.c_str(), fresh);
            return {};
        }
    }
    if (in.bad()) {
        std::fprintf(stderr, "korvanel: can't read %s; %s\n", path.c_str(), fresh);
        return {};
    }
    return r;
}

void writeRemembered(const std::string& path, const Remembered& choices) {
    if (path.empty()) return;
    Remembered copy = choices;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // Written beside and renamed, so a crash never leaves half a file.
    std::string temporary = path + ".new";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << "# Korvanel's settings dialog opens with these, the choices of the last run.\n";
        for (const Field& f : fieldsOf(copy)) {
            // A path with a line break can't be kept in a file of lines.
            std::string text = f.text ? *f.text : std::to_string(*f.number);
            if (text.find('\n') != std::string::npos) text.clear();
            out << f.key << " = " << text << "\n";
        }
        out.flush();
        if (!out) {
            std::fprintf(stderr, "korvanel: can't remember the settings in %s: %s\n", path.c_str(),
                         std::strerror(errno));
            std::filesystem::remove(temporary, ec);
            return;
        }
    }
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        std::fprintf(stderr, "korvanel: can't remember the settings in %s: %s\n", path.c_str(),
                     ec.message().c_str());
        std::filesystem::remove(temporary, ec);
    }
}

void restoreRemembered(bool archiveFromCommandLine) {
    std::string path = rememberedPath();
    if (!path.empty()) {
        remembering = true;
        remembered = readRemembered(path);
        orFlags(base::settings, remembered.settings);
        if (!archiveFromCommandLine) base::setArchivePath(remembered.archive);
        if (platform::options.windowScale == 0) platform::options.windowScale = remembered.windowScale;
        sound::kitConfig = remembered.kit;
    }
    // A first launch from the menu opens on the sample demo the package installs.
    if (!archiveFromCommandLine && base::archivePath[0] == '\0')
        base::setArchivePath(platform::installedDataFile("sample.krv"));
}

// The sound setup is Sound Setup's to remember: what the kit runs with may hold this
// launch's --sound-buffer.
// The archive by its absolute path, so that the next launch finds it from any folder; the
// window scale stays as the file has it (0: automatic), since --window-scale is for this
// launch only.
void rememberRun() {
    remembered.settings = base::settings;
    remembered.archive = absoluteArchivePath(base::archivePath);
    save();
}

void rememberSoundSetup() {
    remembered.kit = sound::kitConfig;
    save();
}

}  // namespace shell
