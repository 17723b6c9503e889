#pragma once
// An X server of the test's own: Xvfb on a display number it picks itself, ready for
// clients when start() returns true.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

extern char** environ;

namespace testing_support {

struct XvfbServer {
    pid_t pid = -1;
    std::string display;  // ":N"
    int readyFd = -1;     // kept open: the server ends when it finds its -displayfd closed

    bool start(int width, int height, std::string* error) {
        int fds[2];
        if (pipe(fds) != 0) return fail(error, "no pipe");
        std::string fd = std::to_string(fds[1]);
        std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
                              "-nolisten", "tcp", nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        int spawned = posix_spawnp(&pid, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        readyFd = fds[0];
        if (spawned != 0) {
            pid = -1;
            return fail(error, "Xvfb could not be started");
        }
        // The number and its newline may come in separate writes.
        std::string number;
        char c;
        while (read(readyFd, &c, 1) == 1 && c != '\n') number += c;
        if (number.empty()) return fail(error, "Xvfb gave no display number");
        display = ":" + number;
        const std::string probe = "xdpyinfo -display " + display + " >/dev/null 2>&1";
        for (int i = 0; i < 100; ++i) {
            if (std::system(probe.c_str()) == 0) return true;
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return fail(error, "Xvfb ended before accepting clients");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return fail(error, "Xvfb accepts no clients on " + display);
    }

    void stop() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
            pid = -1;
        }
        if (readyFd >= 0) close(readyFd);
        readyFd = -1;
    }

    ~XvfbServer() { stop(); }

private:
    static bool fail(std::string* error, const std::string& why) {
        if (error) *error = why;
        return false;
    }
};

}  // namespace testing_support
