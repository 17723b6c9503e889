#include "sound/temp_module.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/drive_c.h"
#include "base/debug_log.h"

namespace sound {

namespace {

uint32_t nextNumber = 1;
constexpr int kMaxAttempts = 100000;
// A few milliseconds of writing: between pieces the caller may say that Esc is waiting.
constexpr uint32_t kPieceBytes = 2u << 20;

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

void reportFailure(const char* what, const std::string& path) {
    int err = errno;
    base::debugLog("Can't %s temporary module file.\n", what);
    std::fprintf(stderr, "korvanel: can't %s temporary module file %s: %s\n", what, path.c_str(),
                 std::strerror(err));
}

}  // namespace

std::string tempModuleDir() {
    struct stat st{};
    if (const char* tmp = std::getenv("TMP"); tmp && *tmp && ::stat(tmp, &st) == 0 && S_ISDIR(st.st_mode))
        return tmp;
    return platform::driveCDir();
}

std::string writeTempModule(const uint8_t* bytes, uint32_t count, bool (*stop)()) {
    std::string dir = tempModuleDir();
    std::string path;
    int fd = -1;
    for (int attempt = 0; attempt < kMaxAttempts && fd < 0; ++attempt) {
        path = dir + "/KRV" + std::to_string(nextNumber++);
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        reportFailure("create", path);
        return "";
    }
    bool ok = true, stopped = false;
    for (uint32_t done = 0; ok && !stopped && done < count; done += kPieceBytes) {
        if (done && stop) stopped = stop();
        if (!stopped) ok = writeAll(fd, bytes + done, std::min(kPieceBytes, count - done));
    }
    if (!ok) reportFailure("write", path);
    if (::close(fd) != 0 && ok && !stopped) {
        reportFailure("write", path);
        ok = false;
    }
    if (!ok || stopped) {
        ::unlink(path.c_str());
        return "";
    }
    return path;
}

void discardTemp(std::string& name) {
    if (!name.empty() && ::unlink(name.c_str()) != 0) reportFailure("delete", name);
    name.clear();
}

}  // namespace sound
