/*
 * Writes a block of bytes to a file without a name and hands back its descriptor, through a table
 * of functions that can be replaced. write gets the open file from createNameless, fills it piece
 * by piece and closes it on failure or a stop; on success the descriptor passes to the caller, who
 * gives it back through release. sweep clears away names left when a process died between creating
 * and unlinking in the fallback of createNameless.
 */
#include "platform/temp_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/new_file.h"

namespace platform {

namespace {

bool isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A write may take fewer bytes than asked or be interrupted by a signal, so it goes on until all
// are out; a count of 0 succeeds at once.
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
constexpr int kMaxAttempts = 100000;
// Counts on across calls, so a later file doesn't start again at names already tried.
uint32_t nextNumber = 1;

// At least one digit must follow and nothing else: KRV12 matches, KRV and KRV1a don't.
bool isTempName(const char* name) {
    if (std::strncmp(name, "KRV", 3) != 0 || !name[3]) return false;
    return std::all_of(name + 3, name + std::strlen(name),
                       [](char c) { return std::isdigit((unsigned char)c); });
}

// A file with no name: O_TMPFILE where the file system has it, else "KRV<n>" created
// exclusively and unlinked at once, before a byte is written.
TempWrite createNameless(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) return {TempWrite::Written, "", fd};
    std::string why;
    int dirFd = openDirectory(dir, why);
    if (dirFd < 0) return {TempWrite::CreateFailed, dir + ": " + why};
    Created c;
    std::string name;
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        name = "KRV" + std::to_string(nextNumber++);
        c = createFileAt(dirFd, name, IfThere::Refuse, 0600);
        if (!c.taken) break;
    }
    if (c.fd >= 0) ::unlinkat(dirFd, name.c_str(), 0);
    ::close(dirFd);
    if (c.fd < 0) return {TempWrite::CreateFailed, dir + "/" + name + ": " + c.error};
    return {TempWrite::Written, "", c.fd};
}

TempWrite write(const std::string& dir, const uint8_t* bytes, uint32_t count, bool (*stop)()) {
    TempWrite made = createNameless(dir);
    if (made.fd < 0) return made;
    bool ok = true, stopped = false;
    // stop, when given, is asked before each piece but the first: 5 MiB go out as 2, 2 and 1 with
    // two questions.
    for (uint32_t done = 0; ok && !stopped && done < count; done += kPieceBytes) {
        if (done && stop) stopped = stop();
        if (!stopped) ok = writeAll(made.fd, bytes + done, std::min(kPieceBytes, count - done));
    }
    if (ok && !stopped) return made;
    // Kept before close, which may overwrite errno.
    const int err = errno;
    ::close(made.fd);
    if (stopped) return {TempWrite::Stopped, ""};
    return {TempWrite::WriteFailed, std::strerror(err)};
}

void release(int fd) {
    if (fd >= 0) ::close(fd);
}

int sweep(const std::string& dir) {
    int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // On success the stream owns dirFd and closedir closes it; only after a failure is it closed
    // by hand.
    DIR* d = dirFd >= 0 ? ::fdopendir(dirFd) : nullptr;
    if (!d) {
        if (dirFd >= 0) ::close(dirFd);
        return 0;
    }
    // A live player's file has a name for microseconds only; a minute leaves no doubt.
    const std::time_t staleBefore = std::time(nullptr) - 60;
    int removed = 0;
    while (const dirent* e = ::readdir(d)) {
        struct stat st {};
        // A symbolic link is examined itself, not its target, so the regular-file test below
        // passes it over.
        if (!isTempName(e->d_name) || ::fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || st.st_mtime >= staleBefore) continue;
        removed += ::unlinkat(dirFd, e->d_name, 0) == 0;
    }
    ::closedir(d);
    return removed;
}

const TempFiles fileSystem{isDirectory, write, release, sweep};
const TempFiles* current = &fileSystem;

}  // namespace

const TempFiles& tempFiles() { return *current; }
void setTempFiles(const TempFiles* files) { current = files ? files : &fileSystem; }

std::string tempFilePath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

}  // namespace platform
