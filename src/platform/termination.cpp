#include "platform/termination.h"

#include <signal.h>

namespace platform {

namespace {
constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
volatile sig_atomic_t caught = 0;
bool ours[3] = {};

void onSignal(int signal) { caught = signal; }
}  // namespace

// A signal that something else handles already (a recording finishes its file on Ctrl-C)
// or that was ignored when the program started (nohup) is left as it is.
void catchTermination() {
    caught = 0;
    struct sigaction action {};
    action.sa_handler = onSignal;
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < 3; ++i) {
        struct sigaction before {};
        sigaction(kSignals[i], nullptr, &before);
        ours[i] = before.sa_handler == SIG_DFL && !(before.sa_flags & SA_SIGINFO);
        if (ours[i]) sigaction(kSignals[i], &action, nullptr);
    }
}

int terminationSignal() { return caught; }

void endIfTerminated() {
    struct sigaction usual {};
    usual.sa_handler = SIG_DFL;
    sigemptyset(&usual.sa_mask);
    for (int i = 0; i < 3; ++i)
        if (ours[i]) sigaction(kSignals[i], &usual, nullptr);
    if (caught) raise(caught);
}

}  // namespace platform
