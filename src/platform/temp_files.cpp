#include "platform/temp_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform {

namespace {

bool isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool writeAll(int fd, const uint8_t* bytes, uint32_t count) {
    while (count > 0) {
        ssize_t n = ::write(fd, bytes, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        count -= uint32_t(n);
    }
    return true;
}

// A few milliseconds of writing: between pieces the caller may say that Esc is waiting.
constexpr uint32_t kPieceBytes = 2u << 20;

TempWrite write(const std::string& path, const uint8_t* bytes, uint32_t count, bool (*stop)()) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return {errno == EEXIST ? TempWrite::NameTaken : TempWrite::CreateFailed, std::strerror(errno)};
    bool ok = true, stopped = false;
    int err = 0;
    for (uint32_t done = 0; ok && !stopped && done < count; done += kPieceBytes) {
        if (done && stop) stopped = stop();
        if (!stopped) ok = writeAll(fd, bytes + done, std::min(kPieceBytes, count - done));
    }
    if (!ok) err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && !stopped) return {TempWrite::Written, ""};
    ::unlink(path.c_str());
    if (stopped) return {TempWrite::Stopped, ""};
    return {TempWrite::WriteFailed, std::strerror(err)};
}

std::string remove(const std::string& path) {
    return ::unlink(path.c_str()) == 0 ? "" : std::strerror(errno);
}

const TempFiles fileSystem{isDirectory, write, remove, nullptr};
const TempFiles* current = &fileSystem;

}  // namespace

const TempFiles& tempFiles() { return *current; }
void setTempFiles(const TempFiles* files) { current = files ? files : &fileSystem; }

}  // namespace platform
