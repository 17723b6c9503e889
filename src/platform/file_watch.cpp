/*
 * Follows one file through an inotify watch on its directory, picking out events by name. The
 * process has a single watch: watchFile replaces it, fileChanged drains the queued events without
 * blocking, and stopWatchingFile closes the descriptor, which ends the watch.
 */
#include "platform/file_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace platform {

namespace {
int watcher = -1;
std::string watchedName;
std::string watchedPath;
}  // namespace

bool watchFile(const std::string& path) {
    // Asking again for the same path keeps the watch and the events queued on it.
    if (watcher >= 0 && path == watchedPath) return true;
    stopWatchingFile();
    const std::filesystem::path p(path);
    const std::string dir = p.has_parent_path() ? p.parent_path().string() : ".";
    watcher = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watcher < 0 || inotify_add_watch(watcher, dir.c_str(),
                                         IN_CLOSE_WRITE | IN_MODIFY | IN_MOVED_TO | IN_CREATE | IN_DELETE |
                                             IN_MOVED_FROM | IN_ATTRIB) < 0) {
        // errno is used before stopWatchingFile, whose close could overwrite it.
        std::fprintf(stderr, "korvanel: can't watch %s for changes: %s\n", dir.c_str(), std::strerror(errno));
        stopWatchingFile();
        return false;
    }
    watchedName = p.filename().string();
    watchedPath = path;
    return true;
}

bool fileChanged() {
    if (watcher < 0) return false;
    bool changed = false;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t n = read(watcher, buffer, sizeof buffer);
        // An empty queue gives -1 rather than a wait, because of IN_NONBLOCK.
        if (n <= 0) break;
        for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            // A name is padded with NULs to its length.
            if (e->len && watchedName == e->name) changed = true;
            // Events vary in length: a 16-byte header with a 16-byte name puts the next at 32.
            at += ssize_t(sizeof(inotify_event) + e->len);
        }
    }
    return changed;
}

void stopWatchingFile() {
    if (watcher >= 0) close(watcher);
    watcher = -1;
    watchedName.clear();
    watchedPath.clear();
}

}  // namespace platform
