#include "platform/temp_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

bool isDirectory(const std::string& path) {
    struct stat st{};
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

TempWrite write(const std::string& path, const uint8_t* bytes, uint32_t count) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return {errno == EEXIST ? TempWrite::NameTaken : TempWrite::CreateFailed, std::strerror(errno)};
    bool ok = writeAll(fd, bytes, count);
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok) return {TempWrite::Written, ""};
    ::unlink(path.c_str());
    return {TempWrite::WriteFailed, std::strerror(err)};
}

std::string remove(const std::string& path) {
    return ::unlink(path.c_str()) == 0 ? "" : std::strerror(errno);
}

const TempFiles fileSystem{isDirectory, write, remove};
const TempFiles* current = &fileSystem;

}  // namespace

const TempFiles& tempFiles() { return *current; }
void setTempFiles(const TempFiles* files) { current = files ? files : &fileSystem; }

}  // namespace platform
