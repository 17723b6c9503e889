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

// The presented frames whose first pixel changed between black and lit: (time, lit).
std::vector<std::pair<int64_t, bool>> colourChanges(const std::string& log) {
    std::vector<std::pair<int64_t, bool>> changes;
    std::ifstream in(log);
    long long ns = 0;
    unsigned pixel = 0;
    bool lit = false;
    while (in >> ns >> pixel)
        if ((pixel != 0) != lit) {
            lit = !lit;
            changes.push_back({ns, lit});
        }
    return changes;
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

RunResult measure(const std::string& program, const Path& path, int bufferFrames, const PrivateServer& server,
                  const std::string& archive, const Render& render, bool flips) {
    RunResult r;
    const fs::path work = fs::path(server.dir) / "work";
    fs::create_directories(work / "c");
    const std::string log = (work / "presents.txt").string(), disk = (work / "disk.raw").string();
    fs::remove(log);
    fs::remove(disk);
    std::vector<std::string> env = path.env;
    env.push_back("PULSE_SERVER=" + server.server);
    env.push_back("SDL_VIDEODRIVER=dummy");
    env.push_back("HOME=" + server.dir);  // the ALSA path reads its .asoundrc here
    env.push_back("SDL_DISKAUDIOFILE=" + disk);
    if (*path.output) env.push_back("SDL_AUDIODRIVER");  // SDL's driver would choose SDL
    CaptureHandle* capture = nullptr;
    DiskWatch watch;
    if (path.disk) {
        watch.file = disk;
        watch.start();
    } else if (!(capture = startCapture(server, kRate))) {
        return r.why = "no capture", r;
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
    const std::vector<std::pair<int64_t, bool>> changes = colourChanges(log);
    std::vector<std::pair<int64_t, bool>> rows = render.flips;
    if (!flips) rows = {{render.rowFrame, true}};
    // A row's sound is looked for a quarter of a second either side of it.
    while (!rows.empty() && rows.back().first + kRate / 4 > int64_t(render.mono.size())) rows.pop_back();
    if (changes.empty() || rows.empty()) return r.why = "no white frame", r;
    const auto heardAt = [&](int64_t captureFrame) {
        return path.disk ? diskTimeOfFrame(c, double(captureFrame), bufferFrames)
                         : timeOfFrame(c, double(captureFrame));
    };
    // Where the first row would lie if picture and sound were in step: the search starts
    // there, and each row's from where the one before was found.
    int64_t firstChange = -1;
    for (auto& [ns, lit] : changes)
        if (lit == rows.front().second && firstChange < 0) firstChange = ns;
    if (firstChange < 0) return r.why = "no white frame", r;
    int64_t lag = int64_t(frameAtTime(c, double(firstChange))) - rows.front().first;
    int64_t firstLag = -1;
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto [rowFrame, lit] = rows[i];
        const int64_t found = findRender(c.mono, render.mono, kRate, rowFrame, lag);
        if (found == -1) {
            if (i == 0) return r.why = "row's sound not found", r;
            continue;
        }
        const double heard = heardAt(rowFrame + found);
        // The change of the same colour nearest the row's sound, if it is this row's.
        double nearest = 1e300;
        for (auto& [ns, changeLit] : changes)
            if (changeLit == lit && std::fabs(double(ns) - heard) < std::fabs(nearest))
                nearest = double(ns) - heard;
        // Past the end of the run the sound left is no row's, and no picture comes near it.
        if (std::fabs(nearest) > 150e6) continue;
        // A dropout shifts what follows it against the render: the same match later lies
        // elsewhere.
        if (firstLag == -1) firstLag = found;
        r.dropout |= found != firstLag;
        lag = found;
        r.offsets.push_back({double(rowFrame) / kRate, nearest / 1e6});
        if (std::getenv("SYNC_DEBUG"))
            std::fprintf(stderr, "  row at %.2f s lag %lld offset %+.2f ms\n", double(rowFrame) / kRate,
                         (long long)found, nearest / 1e6);
    }
    if (std::getenv("SYNC_DEBUG") && c.stamps.size() > 1)
        std::fprintf(stderr, "  %zu stamps, %.0f frames apart\n", c.stamps.size(),
                     double(c.stamps.back().first - c.stamps.front().first) / double(c.stamps.size() - 1));
    if (r.offsets.empty()) return r.why = "no change of colour near its row's sound", r;
    r.ok = true;
    r.offsetMs = r.offsets.front().offsetMs;
    if (!flips) {
        // One row only: the sound a second after it tells a dropout.
        const int64_t later = render.rowFrame + kRate;
        if (later + kRate / 4 < int64_t(render.mono.size()))
            r.dropout = findRender(c.mono, render.mono, kRate, later, firstLag) != firstLag;
    }
    return r;
}

}  // namespace sync_bench
