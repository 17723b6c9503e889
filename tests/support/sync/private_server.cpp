/*
 * Brings up a sound server as child processes in a fresh temporary directory, and takes both away
 * again. Each start first calls makeDir, which points this process's environment at the directory;
 * the daemons inherit that, so it has to come before any spawn. Then the configuration is written,
 * the daemons are launched, and the sockets they create are waited for. A start that fails ends in
 * stopServer with the directory's name cleared, which stops what did come up but leaves the logs
 * on disk.
 */
#include "private_server.h"

#include <fcntl.h>
#include <pulse/pulseaudio.h>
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

extern char** environ;

namespace sync_bench {

namespace {

bool makeDir(PrivateServer& s, ServerKind kind) {
    // An array rather than a literal, since mkdtemp writes the name it chose over the X's.
    char tmpl[] = "/tmp/korvanel-sound-XXXXXX";
    if (!mkdtemp(tmpl)) return false;
    s.kind = kind;
    s.dir = tmpl;
    // With HOME pointing here, ALSA's default device is this server too.
    std::ofstream(s.dir + "/.asoundrc") << "pcm.!default { type pulse }\nctl.!default { type pulse }\n";
    // Every daemon keeps its state in the private directory, never in the user's.
    setenv("XDG_RUNTIME_DIR", s.dir.c_str(), 1);
    setenv("PIPEWIRE_RUNTIME_DIR", s.dir.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (s.dir + "/config").c_str(), 1);
    setenv("XDG_STATE_HOME", (s.dir + "/state").c_str(), 1);
    setenv("PULSE_STATE_PATH", s.dir.c_str(), 1);
    setenv("PULSE_RUNTIME_PATH", (s.dir + "/pulse").c_str(), 1);
    // Otherwise the session manager could join the user's own bus; startPipeWire sets a private
    // one later.
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    // Would name another PipeWire server and win over the directory set above.
    unsetenv("PIPEWIRE_REMOTE");
    // Made here because the ofstream in startPipeWire creates no missing directories.
    std::filesystem::create_directories(s.dir + "/config/pipewire/pipewire.conf.d");
    return true;
}

// What a daemon says goes to NAME.log in the directory, read when it would not come up.
bool spawn(PrivateServer& s, std::vector<std::string> args) {
    // Points into `args`, taken by value so that the strings are writable and last until the spawn
    // is done.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    const std::string log = s.dir + "/" + args[0] + ".log";
    posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    // Has to follow the open: it makes stderr a copy of the stdout that now leads to the log.
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    // Tells only that the program could not be launched. One that starts and then quits is noticed
    // by the wait for its socket.
    if (failed) {
        std::fprintf(stderr, "sync_bench: can't start %s\n", argv[0]);
        return false;
    }
    // The order matters: stopServer goes through it backwards.
    s.pids.push_back(pid);
    return true;
}

bool waitForFile(const std::string& path) {
    struct stat st {};
    // 250 tries 20 ms apart, about 5 s. Only the file's existence is tested, not that anyone
    // answers on it.
    for (int i = 0; i < 250; ++i) {
        if (stat(path.c_str(), &st) == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

void onServerInfo(pa_context*, const pa_server_info* info, void* name) {
    // On an error `info` is null and the name stays empty, which the caller takes as not ready
    // yet. The name is copied because `info` lasts only for this call.
    if (info && info->default_sink_name) *static_cast<std::string*>(name) = info->default_sink_name;
}

// The session manager makes the sink the default some time after the services are up.
bool waitForDefaultSink(const std::string& server) {
    // Each attempt makes a new connection, so one refused or dropped early on does not spoil the
    // next.
    for (int attempt = 0; attempt < 100; ++attempt) {
        pa_mainloop* loop = pa_mainloop_new();
        pa_context* c = pa_context_new(pa_mainloop_get_api(loop), "sync bench probe");
        std::string sink;
        bool asked = false;
        if (pa_context_connect(c, server.c_str(), PA_CONTEXT_NOAUTOSPAWN, nullptr) == 0) {
            pa_operation* op = nullptr;
            // Turns the loop by hand until the answer is in, the connection fails or 400 rounds
            // have passed.
            for (int i = 0; i < 400 && PA_CONTEXT_IS_GOOD(pa_context_get_state(c)); ++i) {
                // The question can be put only once the context is ready, and `asked` keeps later
                // rounds from putting it again.
                if (!asked && pa_context_get_state(c) == PA_CONTEXT_READY) {
                    op = pa_context_get_server_info(c, onServerInfo, &sink);
                    asked = true;
                }
                if (op && pa_operation_get_state(op) != PA_OPERATION_RUNNING) break;
                pa_mainloop_iterate(loop, 1, nullptr);
            }
            if (op) pa_operation_unref(op);
        }
        pa_context_disconnect(c);
        pa_context_unref(c);
        pa_mainloop_free(loop);
        if (sink == "sync") return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

}  // namespace

const char* serverName(ServerKind kind) { return kind == ServerKind::pulse ? "PulseAudio" : "PipeWire"; }

bool startPulse(PrivateServer& s, int rate) {
    if (!makeDir(s, ServerKind::pulse)) return false;
    // Must name the same socket as the module line in the configuration below.
    s.server = "unix:" + s.dir + "/native";
    const std::string config = s.dir + "/daemon.pa";
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // daemon reads it.
    std::ofstream(config) << "load-module module-native-protocol-unix auth-anonymous=1 socket=" << s.dir
                          << "/native\n"
                          << "load-module module-null-sink sink_name=sync norewinds=1 rate=" << rate << "\n"
                          << "set-default-sink sync\n";
    // -n leaves out the default script, so only the file given with -F is run. Kept in the
    // foreground, the daemon stays the child whose pid stopServer waits for, and it does not exit
    // for want of clients.
    if (!spawn(s, {"pulseaudio", "-n", "-F", config, "--daemonize=no", "--exit-idle-time=-1",
                   "--use-pid-file=no", "--log-target=stderr", "--log-level=error"}) ||
        !waitForFile(s.dir + "/native")) {
        std::fprintf(stderr, "sync_bench: pulseaudio did not come up (Debian package pulseaudio; see %s)\n",
                     s.dir.c_str());
        s.dir.clear();  // kept for its log
        // Still called for the pids: with the name empty it skips the removal.
        stopServer(s);
        return false;
    }
    return true;
}

bool startPipeWire(PrivateServer& s, int rate) {
    if (!makeDir(s, ServerKind::pipewire)) return false;
    s.server = "unix:" + s.dir + "/pulse/native";
    // The graph runs at the player's rate, as a desktop's does once it is the only stream,
    // and the sink is a null sink that the session manager makes the default.
    std::ofstream(s.dir + "/config/pipewire/pipewire.conf.d/sync.conf")
        << "context.properties = { default.clock.rate = " << rate << " default.clock.allowed-rates = [ "
        << rate << " ] }\n"
        << "context.objects = [ { factory = adapter args = { factory.name = support.null-audio-sink "
           "node.name = sync node.description = \"Sync\" media.class = Audio/Sink "
           "audio.position = [ FL FR ] audio.rate = "
        << rate << " monitor.channel-volumes = true } } ]\n";
    const std::string bus = s.dir + "/bus";
    // Set before the first spawn, so that the daemons below inherit the private bus.
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + bus).c_str(), 1);
    // The chain stops at the first failure. Its order follows what each daemon needs: the bus and
    // PipeWire's socket exist before the session manager and the PulseAudio service start, and the
    // default sink is asked for through that service's socket, so it comes last.
    const bool up = spawn(s, {"dbus-daemon", "--session", "--nofork", "--nopidfile",
                              "--address=unix:path=" + bus}) &&
                    waitForFile(bus) && spawn(s, {"pipewire"}) && waitForFile(s.dir + "/pipewire-0") &&
                    spawn(s, {"wireplumber"}) && spawn(s, {"pipewire-pulse"}) &&
                    waitForFile(s.dir + "/pulse/native") && waitForDefaultSink(s.server);
    if (!up) {
        std::fprintf(stderr,
                     "sync_bench: PipeWire did not come up (Debian packages pipewire, pipewire-pulse, "
                     "wireplumber, dbus-daemon; the logs: %s/*.log)\n",
                     s.dir.c_str());
        s.dir.clear();  // kept for those logs
        stopServer(s);
        return false;
    }
    return true;
}

bool startServer(PrivateServer& s, ServerKind kind, int rate) {
    return kind == ServerKind::pulse ? startPulse(s, rate) : startPipeWire(s, rate);
}

void stopServer(PrivateServer& s) {
    // Last started, first stopped, so a daemon goes only after those that depend on it. Each is
    // waited for before the next gets its signal, which also leaves no zombies.
    for (auto pid = s.pids.rbegin(); pid != s.pids.rend(); ++pid) {
        kill(*pid, SIGTERM);
        waitpid(*pid, nullptr, 0);
    }
    s.pids.clear();
    std::error_code ignored;
    // The error code keeps remove_all from throwing; what can't be removed is left behind.
    if (!s.dir.empty()) std::filesystem::remove_all(s.dir, ignored);
    // With the pids and the name both cleared, a second call does nothing.
    s.dir.clear();
}

}  // namespace sync_bench
