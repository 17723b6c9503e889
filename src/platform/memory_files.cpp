/*
 * Gives each temporary file an anonymous memfd of its own and returns the open descriptor; the
 * path is ignored, and release() closes the descriptor.
 */
#include "platform/memory_files.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

bool anyDirectory(const std::string&) { return true; }

TempWrite write(const std::string&, const uint8_t* bytes, uint32_t count, bool (*)()) {
    const int fd = ::memfd_create("KRV", MFD_CLOEXEC);
    if (fd < 0) return {TempWrite::CreateFailed, std::strerror(errno)};
    // One call may take only part of the bytes, so it goes on from done; an interrupted call is
    // repeated.
    for (uint32_t done = 0; done < count;) {
        const ssize_t n = ::write(fd, bytes + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // The reason is taken before close(), which may change errno.
            const std::string why = n < 0 ? std::strerror(errno) : "nothing written";
            ::close(fd);
            return {TempWrite::WriteFailed, why};
        }
        done += uint32_t(n);
    }
    return {TempWrite::Written, "", fd};
}

void release(int fd) {
    if (fd >= 0) ::close(fd);
}

int sweepNothing(const std::string&) { return 0; }

}  // namespace

const TempFiles memoryFiles{anyDirectory, write, release, sweepNothing};

}  // namespace platform
