#include "shell/remembered.h"

#include <unistd.h>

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
#include "platform/regular_file.h"
#include "platform/user_dirs.h"

namespace shell {

namespace {

const char kFileName[] = "settings";
// The file holds a dozen short lines; anything far larger is no file of ours, and is not
// read into memory to find that out.
constexpr size_t kMaxFileBytes = 64 << 10;
constexpr size_t kMaxLineBytes = 4096;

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
    return "unknown setting '" + base::terminalText(key) + "'";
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

namespace {

// The whole file, at most kMaxFileBytes; "" in `why` when it was read, else what to say.
std::string readSmallFile(const std::string& path, std::string& why) {
    int error = 0;
    const int fd = platform::openRegularFile(path, why, error);
    if (fd < 0) {
        why = error == ENOENT
                  ? "no remembered settings in " + path + " yet"
                  : "can't read " + path + " (" + (error ? why : "it is " + why + ", not a file") + ")";
        return "";
    }
    std::string text(kMaxFileBytes + 1, '\0');
    size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) why = "can't read " + path + " (" + std::strerror(errno) + ")";
        if (n <= 0) break;
        got += size_t(n);
    }
    ::close(fd);
    text.resize(got);
    if (why.empty() && got > kMaxFileBytes)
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
    if (path.empty()) return;
    remembering = true;
    remembered = readRemembered(path);
    orFlags(base::settings, remembered.settings);
    if (!archiveFromCommandLine) base::setArchivePath(remembered.archive);
    sound::kitConfig = remembered.kit;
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
