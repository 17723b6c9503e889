/*
 * Arms an alarm whose SIGALRM handler writes the stored message and ends the process; stopWatchdog
 * cancels the pending alarm.
 */
#include "platform/watchdog.h"

#include <signal.h>
#include <unistd.h>

#include <cstring>

namespace platform {

namespace {

const char* lastWords = "";

void expire(int) {
    // Only what is safe in a signal handler.
    ssize_t ignored = ::write(STDERR_FILENO, lastWords, std::strlen(lastWords));
    (void)ignored;
    // exit would run atexit handlers and static destructors, which a signal handler must not do.
    _exit(1);
}

}  // namespace

void startWatchdog(int seconds, const char* message) {
    lastWords = message;
    struct sigaction action {};
    action.sa_handler = expire;
    sigemptyset(&action.sa_mask);
    sigaction(SIGALRM, &action, nullptr);
    alarm(unsigned(seconds));
}

void stopWatchdog() { alarm(0); }

}  // namespace platform
