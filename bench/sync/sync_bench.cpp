// How far the picture is from the sound: the player plays an archive whose part turns the
// screen white when the music position reaches a row, through each sound path; the sound
// that comes out is captured, the row is found in it by cross-correlation with the player's
// own output rendered offline, and the moment the first white frame was presented is
// compared with the moment that row's sound was heard. Positive: the picture is late.
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "align.h"
#include "capture.h"
#include "pulse_daemon.h"

extern char** environ;

namespace fs = std::filesystem;
using namespace sync_bench;

namespace {

constexpr int kRate = 44100;  // the kit's default rate; the null sink runs at it too
constexpr int kWhiteOrder = 0, kWhiteRow = 16;
constexpr int kBufferFrames = 256;  // the kit default device buffer

int64_t monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

struct Path {
    const char* name;
    std::vector<std::string> env;  // besides PULSE_SERVER and the video driver
    const char* output;            // --audio-output
    bool disk;                     // captured from SDL's disk file instead of the server
};

struct RunResult {
    bool ok = false;
    double offsetMs = 0;
    std::string why;
};

// The first presented frame whose first pixel is lit.
int64_t firstWhitePresent(const std::string& log) {
    std::ifstream in(log);
    long long ns = 0;
    unsigned pixel = 0;
    while (in >> ns >> pixel)
        if (pixel != 0) return ns;
    return -1;
}

int runPlayer(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) envStrings.emplace_back(*e);
    for (const std::string& e : env) envStrings.push_back(e);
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

RunResult measure(const Path& path, const PulseDaemon& pulse, const std::string& archive,
                  const Render& render, const fs::path& work) {
    RunResult r;
    const std::string log = (work / "presents.txt").string(), disk = (work / "disk.raw").string();
    fs::remove(log);
    fs::remove(disk);
    std::vector<std::string> env = path.env;
    env.push_back("PULSE_SERVER=" + pulse.server);
    env.push_back("SDL_VIDEODRIVER=dummy");
    env.push_back("HOME=" + pulse.dir);  // the ALSA path reads its .asoundrc here
    env.push_back("SDL_DISKAUDIOFILE=" + disk);
    CaptureHandle* capture = nullptr;
    DiskWatch watch;
    if (path.disk) {
        watch.file = disk;
        watch.start();
    } else {
        capture = startCapture(pulse.server, "sync.monitor", kRate);
    }
    const int status = runPlayer({KORVANEL_PROGRAM, "--run", "--max-seconds", "30", "--drive-c",
                                  (work / "c").string(), "--audio-output", path.output,
                                  "--present-log", log, archive},
                                 env);
    Capture c = path.disk ? watch.finish() : stopCapture(capture);
    if (status != 0) return r.why = "player exit " + std::to_string(status), r;
    const int64_t present = firstWhitePresent(log);
    if (present < 0) return r.why = "no white frame", r;
    // Where the row would lie if picture and sound were in step: the search starts there.
    const int64_t guess = int64_t(frameAtTime(c, double(present))) - render.rowFrame;
    const int64_t lag = findRender(c.mono, render.mono, kRate, render.rowFrame, guess);
    if (lag == -1) return r.why = "row's sound not found", r;
    const double frame = double(lag + render.rowFrame);
    const double heard = path.disk ? diskTimeOfFrame(c, frame, kBufferFrames) : timeOfFrame(c, frame);
    r.ok = true;
    r.offsetMs = (double(present) - heard) / 1e6;
    if (std::getenv("SYNC_DEBUG")) {
        double worst = 0;
        for (auto& [f, t] : c.stamps)
            if (std::fabs(double(f) - frame) < kRate / 2)
                worst = std::max(worst, std::fabs(double(t) - timeOfFrame(c, frame) - (double(f) - frame) * 1e9 / kRate));
        std::fprintf(stderr, "  lag %lld row %lld stamps %zu worst residual %.2f ms, frames %zu, offset %.2f\n",
                     (long long)lag, (long long)render.rowFrame, c.stamps.size(), worst / 1e6, c.mono.size(),
                     r.offsetMs);
    }
    return r;
}

std::vector<std::string> words(const char* text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

}  // namespace

int main() {
    signal(SIGPIPE, SIG_IGN);
    const int runs = std::getenv("SYNC_RUNS") ? std::atoi(std::getenv("SYNC_RUNS")) : 2;
    PulseDaemon pulse;
    if (!startPulse(pulse, kRate)) return 1;
    std::ofstream(pulse.dir + "/.asoundrc") << "pcm.!default { type pulse }\nctl.!default { type pulse }\n";
    const fs::path work = fs::path(pulse.dir) / "work";
    fs::create_directories(work / "c");

    const Path paths[] = {
        {"SDL disk", {"SDL_AUDIODRIVER=disk"}, "sdl", true},
        {"SDL pulseaudio", {"SDL_AUDIODRIVER=pulseaudio"}, "sdl", false},
        {"SDL ALSA via pulse", {"SDL_AUDIODRIVER=alsa"}, "sdl", false},
        {"pulse", {}, "pulse", false},
        {"ALSA via pulse", {}, "alsa", false},
    };
    const std::vector<std::string> modules = words(SYNC_MODULES);
    std::vector<Render> renders(modules.size());
    for (size_t m = 0; m < modules.size(); ++m)
        if (!renderModule(std::string(KORVANEL_TEST_MODULES_DIR) + "/" + modules[m], kRate, 20, kWhiteOrder,
                          kWhiteRow, renders[m]) || renders[m].rowFrame < 0) {
            std::fprintf(stderr, "sync_bench: can't render %s\n", modules[m].c_str());
            return 1;
        }

    std::printf("%-22s %10s %24s %8s\n", "path", "median ms", "range ms", "spread");
    int failures = 0;
    for (const Path& path : paths) {
        std::vector<double> offsets;
        for (size_t m = 0; m < modules.size(); ++m) {
            const std::string archive = std::string(SYNC_ARCHIVE_DIR) + "/sync_" + modules[m] + ".krv";
            for (int run = 0; run < runs; ++run) {
                RunResult r = measure(path, pulse, archive, renders[m], work);
                if (!r.ok) {
                    std::fprintf(stderr, "sync_bench: %s, %s: %s\n", path.name, modules[m].c_str(), r.why.c_str());
                    ++failures;
                    continue;
                }
                offsets.push_back(r.offsetMs);
            }
        }
        if (offsets.empty()) continue;
        std::sort(offsets.begin(), offsets.end());
        const double median = offsets[offsets.size() / 2];
        std::printf("%-22s %+10.1f %11.1f ... %+9.1f %8.1f\n", path.name, median, offsets.front(),
                    offsets.back(), offsets.back() - offsets.front());
    }
    stopPulse(pulse);
    return failures ? 1 : 0;
}
