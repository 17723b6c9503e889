#pragma once
// An X server of the test's own: Xvfb on a free display number away from the low ones a
// desktop may hold, ready for clients when start() returns true.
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
        // Tests run side by side: each process starts looking at a number of its own.
        int number = 0;
        for (int n = 100 + getpid() % 400, tries = 0; number == 0 && tries < 800; ++tries) {
            const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
            if (access(lock.c_str(), F_OK) != 0 && access(socket.c_str(), F_OK) != 0) number = n;
            n = n + 1 > 900 ? 100 : n + 1;
        }
        if (number == 0) return fail(error, "no free display number");
        display = ":" + std::to_string(number);
        int fds[2];
        if (pipe(fds) != 0) return fail(error, "no pipe");
        std::string fd = std::to_string(fds[1]);
        std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        const char* argv[] = {"Xvfb", display.c_str(), "-displayfd", fd.c_str(), "-screen",
                              "0",    screen.c_str(),  "-nolisten",  "tcp",      nullptr};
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
        // The server writes its number once it is up; the number and its newline may come
        // in separate writes.
        std::string written;
        char c;
        while (read(readyFd, &c, 1) == 1 && c != '\n') written += c;
        if (written != std::to_string(number)) return fail(error, "Xvfb did not start on " + display);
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
