#include "platform/record_settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/new_file.h"

namespace platform {

namespace {

bool parseWhole(const char* text, long low, long high, long& out) {
    char* end = nullptr;
    // strtol tells of overflow only through errno and never clears it, so an older error would
    // look like one.
    errno = 0;
    long value = std::strtol(text, &end, 10);
    if (!*text || *end || errno || value < low || value > high) return false;
    out = value;
    return true;
}

std::string lowerExtension(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    // The cast matters: tolower is undefined for the negative values that bytes above 127 have in
    // a signed char.
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// Writable, found by opening it as the recording will, since permission bits don't say
// (root passes every access() check, and no one creates a file in /proc): a file that is
// there is opened without emptying it; for a new one a file of another name is made beside
// it and taken away again, so a run that never starts leaves nothing behind, and the name
// itself appears only once the recording begins (a watcher of it may take it for that).
std::string checkWritable(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::is_directory(path, ec)) return "'" + path + "' is a directory";
    const std::string cant = "can't write '" + path + "': ";
    if (fs::exists(fs::symlink_status(path, ec))) {
        int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd < 0) return cant + std::strerror(errno);
        close(fd);
        return "";
    }
    fs::path dir = fs::path(path).parent_path();
    if (dir.empty()) dir = ".";
    if (!fs::is_directory(dir, ec)) return "no directory '" + dir.string() + "' for '" + path + "'";
    const fs::path probe = dir / ("." + fs::path(path).filename().string() + "." + std::to_string(getpid()));
    Created made = createFile(probe.string(), IfThere::Refuse);
    if (made.fd < 0) return cant + made.error;
    close(made.fd);
    unlink(probe.c_str());
    return "";
}

}  // namespace

bool parseFps(const char* text, int& fps) {
    long value = 0;
    if (!parseWhole(text, 1, kMaxFps, value)) return false;
    fps = int(value);
    return true;
}

bool parseSize(const char* text, int& width, int& height) {
    if (!std::strcmp(text, "native")) {
        // 0x0 stands for native, which no WxH can give, since each side must be at least 2.
        width = height = 0;
        return true;
    }
    const char* x = std::strchr(text, 'x');
    if (!x) return false;
    std::string w(text, x);
    // "1440x1080" splits at the first x into "1440" and "1080"; a second x fails as a trailing
    // character.
    long wv = 0, hv = 0;
    // H.264 in 4:2:0 needs even sides; the same rule for both keeps the two files alike.
    if (!parseWhole(w.c_str(), 2, kMaxSide, wv) || !parseWhole(x + 1, 2, kMaxSide, hv) || wv % 2 || hv % 2)
        return false;
    width = int(wv);
    height = int(hv);
    return true;
}

std::string checkRecordSettings(RecordSettings& s) {
    const std::string ext = lowerExtension(s.path);
    if (ext == ".mkv")
        s.container = Container::Matroska;
    else if (ext == ".mp4")
        s.container = Container::Mp4;
    else
        return "can't record to '" + s.path + "': the file name must end in .mkv or .mp4";
    return checkWritable(s.path);
}

}  // namespace platform
