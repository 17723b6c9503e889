#include "shell/watch.h"

#include <cstdio>

#include "archive/whole_archive.h"
#include "base/debug_log.h"
#include "base/settings.h"
#include "platform/clock.h"
#include "platform/file_watch.h"
#include "platform/termination.h"
#include "platform/win/messages.h"

namespace shell {

bool watchArchive = false;

namespace {

bool rebuilt = false;
int64_t lastLook = 0;

// A writer may pause between its writes: the file must be whole and left alone this long.
constexpr int64_t kQuietNs = 100000000;
// Between looks while a run plays: a pump comes with every gate call.
constexpr int64_t kLookEveryNs = 10000000;
constexpr uint32_t kWaitSliceMs = 20;

// The window goes on answering; false once the user asked to quit (Esc, the close box).
bool answerWindow() {
    if (platform::terminationSignal()) return false;
    win::MSG msg{};
    while (win::PeekMessageA(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
        if (msg.message == win::WM_QUIT) return false;
        win::TranslateMessage(&msg);
        win::DispatchMessageA(&msg);
    }
    return true;
}

}  // namespace

void watchBeforeRun() {
    rebuilt = false;
    if (watchArchive) platform::watchFile(base::archivePath);
}

void noticeRebuild() {
    if (!watchArchive || rebuilt) return;
    const int64_t now = platform::monotonicNs();
    if (now - lastLook < kLookEveryNs) return;
    lastLook = now;
    if (!platform::fileChanged()) return;
    rebuilt = true;
    base::debugLog("The archive was rebuilt; the run ends.\n");
    win::PostQuitMessage(0);
}

bool playAgain(bool userEnded) {
    if (!watchArchive || (userEnded && !rebuilt)) return false;
    // The quit posted for the rebuild is not the user's, if the run ended before it took it.
    win::MSG quit{};
    if (rebuilt) win::PeekMessageA(&quit, nullptr, win::WM_QUIT, win::WM_QUIT, win::PM_REMOVE);
    bool changed = rebuilt;
    int64_t changedAt = platform::monotonicNs();
    std::string missing;
    for (;;) {
        if (!answerWindow()) return false;
        const int64_t now = platform::monotonicNs();
        if (platform::fileChanged()) {
            changed = true;
            changedAt = now;
        }
        if (changed && now - changedAt >= kQuietNs) {
            const std::string why = archive::missingFromArchive(base::archivePath);
            if (why.empty()) return true;
            if (why != missing)
                std::fprintf(stderr, "korvanel: waiting for %s to be whole: %s is missing\n",
                             base::archivePath, why.c_str());
            missing = why;
        }
        win::MsgWaitForMultipleObjects(0, nullptr, win::FALSE, kWaitSliceMs, win::QS_ALLINPUT);
    }
}

}  // namespace shell
