#include "shell/remembered.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "base/terminal_text.h"
#include "platform/new_file.h"
#include "platform/options.h"
#include "platform/program_files.h"
#include "platform/read_file.h"
#include "platform/user_dirs.h"

namespace shell {

namespace {

const char kFileName[] = "settings";
// The file holds a dozen short lines; anything far larger is no file of ours, and is not
// read into memory to find that out.
constexpr size_t kMaxFileBytes = 64 << 10;
constexpr size_t kMaxLineBytes = 4096;

// Set by restoreRemembered once a config folder is known; until then save does nothing.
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
    // For "  a b " begin is 2 and the last non-blank is at 4, so 4 + 1 - 2 = 3 characters are
    // kept: "a b".
    return s.substr(begin, s.find_last_not_of(" \t") + 1 - begin);
}

bool parseNumber(const std::string& text, int32_t low, int32_t high, int32_t& out) {
    errno = 0;
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    // strtol takes an empty text as 0 without complaint, hence the test for empty. A rest such as
    // the "x" of "44100x" is caught by *end, and errno catches overflow even where long is no
    // wider than int32_t.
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
    return "unknown setting '" + base::terminalText(key) + "'";
}

// A flag set on either side ends up set: a remembered 0 doesn't clear what the command line
// switched on.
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

namespace {

// The whole file, at most kMaxFileBytes; "" in `why` when it was read, else what to say.
std::string readSmallFile(const std::string& path, std::string& why) {
    std::string kind;
    FILE* in = platform::openForReading(path, &kind);
    if (!in) {
        why = errno == ENOENT ? "no remembered settings in " + path + " yet"
              : !kind.empty() ? "can't read " + path + " (it is " + kind + ", not a file)"
                              : "can't read " + path + " (" + std::strerror(errno) + ")";
        return "";
    }
    std::string text(kMaxFileBytes + 1, '\0');
    text.resize(std::fread(text.data(), 1, text.size(), in));
    if (std::ferror(in)) why = "can't read " + path;
    std::fclose(in);
    if (why.empty() && text.size() > kMaxFileBytes)
        why = path + " is larger than " + std::to_string(kMaxFileBytes >> 10) + " KiB";
    return why.empty() ? text : "";
}

}  // namespace

Remembered readRemembered(const std::string& path) {
    const char* fresh = "the settings dialog starts from the defaults";
    std::string why;
    const std::string text = readSmallFile(path, why);
    if (!why.empty()) {
        std::fprintf(stderr, "korvanel: %s; %s\n", why.c_str(), fresh);
        return {};
    }
    Remembered r;
    int number = 1;
    for (size_t start = 0; start < text.size(); ++number) {
        size_t end = std::min(text.find('\n', start), text.size());
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string bare = trimmed(line);
        if (bare.empty() || bare[0] == '#') continue;
        std::string problem = line.size() > kMaxLineBytes
                                  ? "the line is longer than " + std::to_string(kMaxLineBytes) + " bytes"
                                  : takeLine(r, line);
        if (!problem.empty()) {
            std::fprintf(stderr, "korvanel: %s:%d: %s; %s\n", path.c_str(), number, problem.c_str(), fresh);
            return {};
        }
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
    std::string text = "# Korvanel's settings dialog opens with these, the choices of the last run.\n";
    for (const Field& f : fieldsOf(copy)) {
        // A path with a line break can't be kept in a file of lines.
        std::string value = f.text ? *f.text : std::to_string(*f.number);
        if (value.find('\n') != std::string::npos) value.clear();
        text += std::string(f.key) + " = " + value + "\n";
    }
    {
        std::string why;
        FILE* out = platform::createStream(temporary, platform::IfThere::Replace, why);
        if (out && (std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fflush(out) != 0))
            why = std::strerror(errno);
        if (out && std::fclose(out) != 0 && why.empty()) why = std::strerror(errno);
        if (!why.empty()) {
            std::fprintf(stderr, "korvanel: can't remember the settings in %s: %s\n", path.c_str(),
                         why.c_str());
            if (out) std::filesystem::remove(temporary, ec);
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
