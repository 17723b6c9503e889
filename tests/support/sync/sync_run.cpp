#include "sync_run.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>

#include "capture.h"

extern char** environ;

namespace sync_bench {

namespace fs = std::filesystem;

namespace {

// The first presented frame whose first pixel is lit.
int64_t firstWhitePresent(const std::string& log) {
    std::ifstream in(log);
    long long ns = 0;
    unsigned pixel = 0;
    while (in >> ns >> pixel)
        if (pixel != 0) return ns;
    return -1;
}

std::string nameOf(const std::string& entry) { return entry.substr(0, entry.find('=')); }

// The environment with `changes` made: "NAME=value" sets, a bare "NAME" takes it away.
int runPlayer(const std::vector<std::string>& args, const std::vector<std::string>& changes) {
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) {
        bool changed = false;
        for (const std::string& c : changes) changed |= nameOf(c) == nameOf(*e);
        if (!changed) envStrings.emplace_back(*e);
    }
    for (const std::string& c : changes)
        if (c.find('=') != std::string::npos) envStrings.push_back(c);
    std::vector<char*> argv, envp;
    std::vector<std::string> a = args;
    for (std::string& s : a) argv.push_back(s.data());
    argv.push_back(nullptr);
    for (std::string& s : envStrings) envp.push_back(s.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// SDL's disk driver writes each buffer to a file as its callback returns: a frame is "heard"
// when it reaches the file, stamped by watching the file grow.
struct DiskWatch {
    std::string file;
    std::atomic<bool> stop{false};
    std::vector<std::pair<int64_t, int64_t>> stamps;
    std::thread thread;
    void start() {
        thread = std::thread([this] {
            off_t last = 0;
            while (!stop) {
                struct stat st {};
                if (stat(file.c_str(), &st) == 0 && st.st_size > last) {
                    stamps.push_back({int64_t(last / 8), monotonicNs()});
                    last = st.st_size;
                }
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
        });
    }
    Capture finish() {
        stop = true;
        thread.join();
        Capture c;
        c.rate = kRate;
        std::ifstream in(file, std::ios::binary);
        std::vector<float> stereo;
        float lr[2];
        while (in.read(reinterpret_cast<char*>(lr), sizeof lr)) c.mono.push_back(0.5f * (lr[0] + lr[1]));
        c.stamps = stamps;
        return c;
    }
};

// Each stamp is the moment the file grew to a frame count, right after the callback of the
// last buffer in it; that buffer's first frame, B before the count, is heard then.
double diskTimeOfFrame(const Capture& c, double frame, int bufferFrames) {
    return timeOfFrame(c, frame + bufferFrames);
}

}  // namespace

RunResult measure(const std::string& program, const Path& path, int bufferFrames, const PulseDaemon& pulse,
                  const std::string& archive, const Render& render) {
    RunResult r;
    const fs::path work = fs::path(pulse.dir) / "work";
    fs::create_directories(work / "c");
    const std::string log = (work / "presents.txt").string(), disk = (work / "disk.raw").string();
    fs::remove(log);
    fs::remove(disk);
    std::vector<std::string> env = path.env;
    env.push_back("PULSE_SERVER=" + pulse.server);
    env.push_back("SDL_VIDEODRIVER=dummy");
    env.push_back("HOME=" + pulse.dir);  // the ALSA path reads its .asoundrc here
    env.push_back("SDL_DISKAUDIOFILE=" + disk);
    if (*path.output) env.push_back("SDL_AUDIODRIVER");  // SDL's driver would choose SDL
    CaptureHandle* capture = nullptr;
    DiskWatch watch;
    if (path.disk) {
        watch.file = disk;
        watch.start();
    } else {
        capture = startCapture(pulse.server, "sync.monitor", kRate);
    }
    std::vector<std::string> args = {program,          "--run",
                                     "--max-seconds",  "30",
                                     "--drive-c",      (work / "c").string(),
                                     "--sound-buffer", std::to_string(bufferFrames),
                                     "--present-log",  log,
                                     archive};
    if (*path.output) args.insert(args.begin() + 1, {"--audio-output", path.output});
    // SYNC_DUMP_FRAMES: every frame written as a PNG too, the load that used to starve the sound.
    if (std::getenv("SYNC_DUMP_FRAMES")) {
        fs::remove_all(work / "frames");
        fs::create_directories(work / "frames");
        args.insert(args.begin() + 1, {"--dump-frames", (work / "frames").string()});
    }
    const int status = runPlayer(args, env);
    Capture c = path.disk ? watch.finish() : stopCapture(capture);
    if (status != 0) return r.why = "player exit " + std::to_string(status), r;
    const int64_t present = firstWhitePresent(log);
    if (present < 0) return r.why = "no white frame", r;
    // Where the row would lie if picture and sound were in step: the search starts there.
    const int64_t guess = int64_t(frameAtTime(c, double(present))) - render.rowFrame;
    const int64_t lag = findRender(c.mono, render.mono, kRate, render.rowFrame, guess);
    if (lag == -1) return r.why = "row's sound not found", r;
    const double frame = double(lag + render.rowFrame);
    const double heard = path.disk ? diskTimeOfFrame(c, frame, bufferFrames) : timeOfFrame(c, frame);
    r.ok = true;
    r.offsetMs = (double(present) - heard) / 1e6;
    // A dropout shifts what follows it against the render: the same match a second later
    // lies elsewhere.
    const int64_t later = render.rowFrame + kRate;
    if (later + kRate / 4 < int64_t(render.mono.size()))
        r.dropout = findRender(c.mono, render.mono, kRate, later, lag) != lag;
    if (std::getenv("SYNC_DEBUG")) {
        double worst = 0;
        for (auto& [f, t] : c.stamps)
            if (std::fabs(double(f) - frame) < kRate / 2)
                worst = std::max(
                    worst, std::fabs(double(t) - timeOfFrame(c, frame) - (double(f) - frame) * 1e9 / kRate));
        std::fprintf(stderr,
                     "  lag %lld row %lld stamps %zu worst residual %.2f ms, frames %zu, offset %.2f\n",
                     (long long)lag, (long long)render.rowFrame, c.stamps.size(), worst / 1e6, c.mono.size(),
                     r.offsetMs);
    }
    return r;
}

}  // namespace sync_bench
