#include "shell/remembered.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/program_files.h"
#include "platform/user_dirs.h"

namespace shell {

namespace {

const char kFileName[] = "settings";

bool remembering = false;
Remembered remembered;

// One line of the file: a flag (0 or 1), a number, or a text taken as it stands.
struct Field {
    const char* key;
    int32_t* number;
    std::string* text;
    bool flag;
};

std::vector<Field> fieldsOf(Remembered& r) {
    return {
        {"fullscreen", &r.settings.fullscreen, nullptr, true},
        {"resize-to-fullscreen", &r.settings.resizeToFullscreen, nullptr, true},
        {"run-only-when-active", &r.settings.runOnlyWhenActive, nullptr, true},
        {"double-size", &r.settings.doubleSize, nullptr, true},
        {"always-on-top", &r.settings.alwaysOnTop, nullptr, true},
        {"save-debug-file", &r.settings.saveDebugFile, nullptr, true},
        {"archive", nullptr, &r.archive, false},
        {"sound-output-device", nullptr, &r.kit.outputDevice, false},
        {"sound-sample-rate", &r.kit.sampleRate, nullptr, false},
        {"sound-buffer-frames", &r.kit.bufferFrames, nullptr, false},
        {"sound-interpolation", &r.kit.interpolationFilter, nullptr, false},
        {"sound-stereo-separation", &r.kit.stereoSeparation, nullptr, false},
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
        } else if (!parseNumber(trimmed(value), f.flag ? 0 : INT32_MIN, f.flag ? 1 : INT32_MAX, *f.number)) {
            return std::string("'") + key + "' takes " + (f.flag ? "0 or 1" : "a whole number");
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
        sound::kitConfig = remembered.kit;
    }
    // A first launch from the menu opens on the sample demo the package installs.
    if (!archiveFromCommandLine && base::archivePath[0] == '\0')
        base::setArchivePath(platform::installedDataFile("sample.krv"));
}

// The sound setup is Sound Setup's to remember: what the kit runs with may hold this
// launch's --sound-buffer.
void rememberRun() {
    remembered.settings = base::settings;
    remembered.archive = base::archivePath;
    save();
}

void rememberSoundSetup() {
    remembered.kit = sound::kitConfig;
    save();
}

}  // namespace shell
