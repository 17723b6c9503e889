#pragma once
// A Wayland compositor of the test's own: weston in a runtime folder of its own, on its
// headless backend or nested in an X server (its X11 backend), ready for clients when
// start() returns true.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace testing_support {

struct WestonServer {
    pid_t pid = -1;
    std::filesystem::path runtimeDir;  // XDG_RUNTIME_DIR for its clients
    std::string socket;                // WAYLAND_DISPLAY for its clients

    // xDisplay empty: the headless backend (pixman); else nested in that X server.
    bool start(const std::string& xDisplay, int width, int height, std::string* error) {
        char pattern[] = "/tmp/korvanel-weston-XXXXXX";
        if (!mkdtemp(pattern)) return fail(error, "no runtime folder");
        runtimeDir = pattern;
        socket = "korvanel-test-" + std::to_string(getpid());
        // No panel, no screen saver: nothing of the compositor's own comes in front of ours.
        const std::filesystem::path config = runtimeDir / "weston.ini";
        std::ofstream(config) << "[core]\nidle-time=0\n[shell]\npanel-position=none\nlocking=false\n"
                                 "background-color=0xff204060\n";
        std::vector<std::string> args = {
            "weston",
            xDisplay.empty() ? "--backend=headless-backend.so" : "--backend=x11-backend.so",
            "--use-pixman",
            "--socket=" + socket,
            "--config=" + config.string(),
            "--width=" + std::to_string(width),
            "--height=" + std::to_string(height)};
        std::vector<std::string> env = {"XDG_RUNTIME_DIR=" + runtimeDir.string(),
                                        "HOME=" + runtimeDir.string()};
        if (!xDisplay.empty()) env.push_back("DISPLAY=" + xDisplay);
        if (const char* path = getenv("PATH")) env.push_back(std::string("PATH=") + path);
        std::vector<char*> argv, envp;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string log = (runtimeDir / "weston.log").string();
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        const int spawned = posix_spawnp(&pid, "weston", &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            pid = -1;
            return fail(error, "weston could not be started (scripts/install-deps.sh installs it)");
        }
        // Its socket appears once it takes clients; its shell comes up a moment later.
        for (int i = 0; i < 200; ++i) {
            if (std::filesystem::exists(runtimeDir / socket)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
                return true;
            }
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return fail(error, "weston ended at start; its log is " + log);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return fail(error, "weston opened no socket; its log is " + log);
    }

    void stop() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
            pid = -1;
        }
        std::error_code ec;
        if (!runtimeDir.empty()) std::filesystem::remove_all(runtimeDir, ec);
        runtimeDir.clear();
    }

    ~WestonServer() { stop(); }

private:
    static bool fail(std::string* error, const std::string& why) {
        if (error) *error = why;
        return false;
    }
};

}  // namespace testing_support
