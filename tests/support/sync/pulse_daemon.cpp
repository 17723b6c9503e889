/*
 * Runs a PulseAudio daemon out of a fresh temporary directory that holds its configuration, socket
 * and state. startPulse writes the files, spawns the daemon and polls for its socket; stopPulse
 * ends the process and deletes the directory.
 */
#include "pulse_daemon.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

extern char** environ;

namespace sync_bench {

bool startPulse(PulseDaemon& d, int rate) {
    char tmpl[] = "/tmp/korvanel-pulse-XXXXXX";
    // mkdtemp fills in the X's in place, so tmpl then holds the real path.
    if (!mkdtemp(tmpl)) return false;
    d.dir = tmpl;
    d.server = "unix:" + d.dir + "/native";
    const std::string config = d.dir + "/daemon.pa";
    // With HOME pointing here, ALSA's default device is this server too.
    std::ofstream(d.dir + "/.asoundrc") << "pcm.!default { type pulse }\nctl.!default { type pulse }\n";
    std::ofstream(config) << "load-module module-native-protocol-unix auth-anonymous=1 socket=" << d.dir
                          << "/native\n"
                          << "load-module module-null-sink sink_name=sync norewinds=1 rate=" << rate << "\n"
                          << "set-default-sink sync\n";
    // Staying in the foreground keeps the spawned pid the daemon's own, which stopPulse relies on.
    // The idle time of -1 keeps it up while no client is connected.
    std::vector<std::string> args = {"pulseaudio",
                                     "-n",
                                     "-F",
                                     config,
                                     "--daemonize=no",
                                     "--exit-idle-time=-1",
                                     "--use-pid-file=no",
                                     "--log-target=stderr",
                                     "--log-level=error"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The daemon keeps its state in the private directory, never in the user's.
    setenv("XDG_RUNTIME_DIR", d.dir.c_str(), 1);
    // These change this process's own environment, which the daemon inherits through environ, and
    // they stay set afterwards.
    setenv("XDG_CONFIG_HOME", d.dir.c_str(), 1);
    setenv("PULSE_STATE_PATH", d.dir.c_str(), 1);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "pulseaudio", nullptr, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "sync_bench: can't start pulseaudio (Debian package pulseaudio)\n");
        return false;
    }
    d.pid = pid;
    struct stat st {};
    // The socket file's appearance is the sign that the daemon is up; 200 tries 20 ms apart allow
    // about 4 seconds.
    for (int i = 0; i < 200; ++i) {
        if (stat((d.dir + "/native").c_str(), &st) == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::fprintf(stderr, "sync_bench: pulseaudio did not come up\n");
    stopPulse(d);
    return false;
}

void stopPulse(PulseDaemon& d) {
    // The check matters: kill with -1 would signal every process the user may signal.
    if (d.pid > 0) {
        kill(d.pid, SIGTERM);
        // Waits for the exit, so that the daemon no longer uses the directory when it is removed.
        waitpid(d.pid, nullptr, 0);
    }
    // Resetting pid and dir makes a second call do nothing.
    d.pid = -1;
    std::error_code ignored;
    if (!d.dir.empty()) std::filesystem::remove_all(d.dir, ignored);
    d.dir.clear();
}

}  // namespace sync_bench
