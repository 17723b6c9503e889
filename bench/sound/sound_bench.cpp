// The sound kit's two figures:
// - HeardOffset: how far the position handed out is from the audio leaving the device.
//   SDL's disk driver writes each buffer into a FIFO that we read, which timestamps when
//   every buffer leaves; an offline render of the same module says at which frame each row
//   starts. For every change of the handed-out row, the offset is the frame leaving at that
//   moment minus the row's first frame, in ms (positive: handed out late).
// - RenderCost: the player's work per module in percent of one core, at the kit's rate.
// - SoundThreads: while a module plays through each output (the silent one, and PulseAudio,
//   ALSA and SDL on a private PulseAudio daemon), the CPU of the program's sound threads, how
//   often they are woken, and the daemon's CPU, at two buffer sizes; and the silent output
//   woken less often.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <libopenmpt/libopenmpt.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "common/task_stats.h"
#include "platform/backends/backends.h"
#include "platform/clock.h"
#include "private_server.h"
#include "sound/kit_state.h"
#include "sound/sound_kit.h"

namespace {

const char* kModules[] = {"high-score.mod", "cerror-bomberclone_numero_2.xm", "music.s3m",
                          "the_big_march_in_space.it"};
constexpr double kPlaySeconds = 8;

std::string modulePath(const char* file) { return std::string(KORVANEL_TEST_MODULES_DIR) + "/" + file; }

struct Chunk {
    int64_t timeNs;
    uint64_t endFrame;  // frames in the file once this read returned
};

struct Transition {
    int64_t timeNs;
    uint32_t order, row;
};

struct RowStart {
    uint64_t frame;
    uint32_t order, row;
};

// The offline render: samples and the first frame of each row, 8-frame steps.
void renderOffline(const char* file, int32_t rate, double seconds, std::vector<float>& audio,
                   std::vector<RowStart>& rows) {
    std::ifstream in(modulePath(file), std::ios::binary);
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    openmpt_module* mod = openmpt_module_create_from_memory2(bytes.data(), bytes.size(), nullptr, nullptr,
                                                             nullptr, nullptr, nullptr, nullptr, nullptr);
    if (!mod) return;
    openmpt_module_set_repeat_count(mod, -1);
    openmpt_module_set_render_param(mod, OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH,
                                    sound::kitConfig.interpolationFilter);
    openmpt_module_set_render_param(mod, OPENMPT_MODULE_RENDER_STEREOSEPARATION_PERCENT,
                                    sound::kitConfig.stereoSeparation);
    uint64_t total = uint64_t(seconds * rate);
    audio.assign(total * 2, 0.0f);
    for (uint64_t f = 0; f < total; f += 8) {
        uint32_t order = uint32_t(openmpt_module_get_current_order(mod));
        uint32_t row = uint32_t(openmpt_module_get_current_row(mod));
        if (rows.empty() || rows.back().order != order || rows.back().row != row)
            rows.push_back({f, order, row});
        openmpt_module_read_interleaved_float_stereo(mod, rate, size_t(std::min<uint64_t>(8, total - f)),
                                                     audio.data() + f * 2);
    }
    openmpt_module_destroy(mod);
}

void HeardOffset(benchmark::State& st) {
    const char* file = kModules[st.range(0)];
    char dirPattern[] = "/tmp/korvanel-sound-bench-XXXXXX";
    std::string dir = mkdtemp(dirPattern);
    std::string fifo = dir + "/out.raw";
    mkfifo(fifo.c_str(), 0600);
    backends::installBackend(backends::desktopBackend);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", fifo.c_str(), 1);
    sound::kitConfig = sound::KitConfig{};
    sound::kitConfig.bufferFrames = 512;  // 4096-byte buffers: stdio hands each to the FIFO at once

    std::vector<Chunk> chunks;
    chunks.reserve(100000);
    std::vector<float> written;
    std::atomic<bool> done{false};
    std::thread reader([&] {
        int fd = open(fifo.c_str(), O_RDONLY);
        std::vector<float> buf(8192);
        uint64_t bytes = 0;
        for (;;) {
            ssize_t n = read(fd, buf.data(), buf.size() * sizeof(float));
            if (n <= 0) break;
            int64_t t = platform::nowNs();
            written.insert(written.end(), buf.data(), buf.data() + n / sizeof(float));
            bytes += uint64_t(n);
            chunks.push_back({t, bytes / (2 * sizeof(float))});
        }
        close(fd);
        done = true;
    });

    std::vector<Transition> seen;
    for (auto _ : st) {
        sound::soundStartup();
        sound::soundSetOption(sound::kOptionForceNoSound, 0);
        if (!sound::soundInit()) {
            st.SkipWithError("the disk driver did not open");
            break;
        }
        sound::soundStartBackground(70);
        sound::ModuleHandle m = sound::soundLoadModule(modulePath(file).c_str());
        sound::PlayHandle h = sound::soundPlayModule(m, 1);
        int64_t end = platform::nowNs() + int64_t(kPlaySeconds * 1e9);
        while (platform::nowNs() < end) {
            sound::PlayStatus s{};
            sound::soundGetStatus(h, &s);
            if (seen.empty() || seen.back().order != s.position || seen.back().row != s.row)
                seen.push_back({platform::nowNs(), s.position, s.row});
            usleep(100);
        }
        sound::soundStopModule(h);
        sound::soundFreeModule(m);
        sound::soundStopBackground();
        sound::soundClose();
    }
    reader.join();
    int32_t rate = sound::kitConfig.sampleRate;

    std::vector<float> offline;
    std::vector<RowStart> rows;
    renderOffline(file, rate, kPlaySeconds + 2, offline, rows);
    // The device wrote silence while paused; the module starts where the file first matches
    // the offline render's first sound.
    auto firstSound = [](const std::vector<float>& a) {
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i] != 0.0f) return i / 2;
        return a.size() / 2;
    };
    int64_t shift = int64_t(firstSound(written)) - int64_t(firstSound(offline));
    size_t mismatched = 0, compared = 0;
    for (size_t f = 0; f < size_t(rate); ++f) {
        size_t wf = size_t(int64_t(f) + shift);
        if (shift < 0 || (wf + 1) * 2 > written.size()) break;
        ++compared;
        if (std::fabs(written[wf * 2] - offline[f * 2]) > 1e-6f) ++mismatched;
    }

    // Leave time of every 512-frame buffer. SDL hands each buffer to stdio, which passes
    // every second one to the FIFO only together with the next: a buffer that arrived with
    // its successor left one cadence period before it.
    const uint64_t kBuffer = 512;
    std::vector<int64_t> arrival;
    for (const Chunk& c : chunks)
        while (arrival.size() < c.endFrame / kBuffer) arrival.push_back(c.timeNs);
    std::vector<int64_t> periods;
    for (size_t k = 0; k + 2 < arrival.size(); ++k) periods.push_back((arrival[k + 2] - arrival[k]) / 2);
    std::sort(periods.begin(), periods.end());
    int64_t period = periods.empty() ? 0 : periods[periods.size() / 2];
    std::vector<int64_t> leave(arrival);
    for (size_t k = 0; k + 1 < arrival.size(); ++k)
        if (arrival[k + 1] - arrival[k] < period / 4) leave[k] = arrival[k + 1] - period;

    std::vector<double> offsets;
    for (size_t i = 1; i < seen.size(); ++i) {  // the first is the start, not a change
        const Transition& t = seen[i];
        auto c = std::upper_bound(leave.begin(), leave.end(), t.timeNs);
        if (c == leave.begin()) continue;
        --c;
        uint64_t bufferStart = uint64_t(c - leave.begin()) * kBuffer;
        double leaving = double(bufferStart) + double(t.timeNs - *c) * rate / 1e9;
        leaving = std::min(leaving, double(bufferStart + kBuffer)) - double(shift);
        // The nearest start of that row in the offline timeline.
        double best = 1e18;
        for (const RowStart& r : rows)
            if (r.order == t.order && r.row == t.row &&
                std::fabs(leaving - double(r.frame)) < std::fabs(best))
                best = leaving - double(r.frame);
        if (best < 1e17) offsets.push_back(best * 1000.0 / rate);
    }
    double sum = 0, worst = 0;
    std::vector<double> mags;
    for (double o : offsets) {
        sum += o;
        worst = std::max(worst, std::fabs(o));
        mags.push_back(std::fabs(o));
    }
    std::sort(mags.begin(), mags.end());
    st.counters["rows"] = double(offsets.size());
    st.counters["offset_mean_ms"] = offsets.empty() ? 0 : sum / double(offsets.size());
    st.counters["offset_p95_ms"] = mags.empty() ? 0 : mags[mags.size() * 95 / 100];
    st.counters["offset_max_ms"] = worst;
    st.counters["audio_mismatch"] = compared ? double(mismatched) / double(compared) : 1.0;
    st.SetLabel(file);
    unlink(fifo.c_str());
    rmdir(dir.c_str());
}

void RenderCost(benchmark::State& st) {
    const char* file = kModules[st.range(0)];
    backends::installBackend(backends::desktopBackend);
    sound::kitConfig = sound::KitConfig{};
    sound::soundStartup();
    sound::soundSetOption(sound::kOptionForceNoSound, 1);
    sound::soundInit();
    sound::ModuleHandle m = sound::soundLoadModule(modulePath(file).c_str());
    sound::soundPlayModule(m, 1);
    const int32_t frames = sound::kitConfig.bufferFrames;
    std::vector<float> out(size_t(frames) * 2);
    double audioSeconds = 0;
    double cpuStart = bench_common::threadCpuSeconds();
    for (auto _ : st) {
        sound::kit::mix(out.data(), frames, platform::nowNs(), 0);
        audioSeconds += double(frames) / sound::kit::state.rate;
    }
    st.counters["core_percent"] = 100.0 * (bench_common::threadCpuSeconds() - cpuStart) / audioSeconds;
    st.SetLabel(file);
    sound::soundClose();
}

// How long a module takes to parse: the time a render lock held over the load would stall
// the player, and so every module already playing.
void LoadModule(benchmark::State& st) {
    const char* file = kModules[st.range(0)];
    backends::installBackend(backends::headlessBackend);  // the silent output the kit opens
    sound::soundStartup();
    sound::soundSetOption(sound::kOptionForceNoSound, 1);
    sound::soundInit();
    for (auto _ : st) {
        sound::ModuleHandle m = sound::soundLoadModule(modulePath(file).c_str());
        benchmark::DoNotOptimize(m);
        sound::soundFreeModule(m);
    }
    st.SetLabel(file);
    sound::soundClose();
}

// One private daemon for the program, with ALSA's default routed to it; stopped at exit.
const sync_bench::PrivateServer* programPulse() {
    static sync_bench::PrivateServer daemon;
    static const bool started = [] {
        if (!sync_bench::startPulse(daemon, sound::KitConfig{}.sampleRate)) return false;
        setenv("PULSE_SERVER", daemon.server.c_str(), 1);
        setenv("HOME", daemon.dir.c_str(), 1);  // ALSA reads the .asoundrc that routes it there
        std::atexit([] { sync_bench::stopServer(daemon); });
        return true;
    }();
    return started ? &daemon : nullptr;
}

struct SoundPath {
    const char* label;
    const char* output;     // as --audio-output names it
    const char* sdlDriver;  // for the SDL output
};
const SoundPath kSoundPaths[] = {
    {"silent (headless)", "silent", nullptr}, {"pulse", "pulse", nullptr},
    {"alsa via pulse", "alsa", nullptr},      {"sdl pulseaudio", "sdl", "pulseaudio"},
    {"sdl alsa via pulse", "sdl", "alsa"},
};

struct Snapshot {
    std::map<int, bench_common::TaskStats> threads;
    double serverCpu = 0;
    static Snapshot take(int server) {
        Snapshot s{bench_common::threadStats(), 0};
        bench_common::TaskStats daemon;
        if (bench_common::readTaskStats("/proc/" + std::to_string(server), daemon))
            s.serverCpu = daemon.cpuSeconds;
        return s;
    }
};

// Plays a module for some seconds through the path: the CPU of every thread but this one (the
// kit's player, a sound library's own), how often they were put on a processor, and the
// daemon's CPU. backgroundRate sets how often an output without a clock of its own wakes.
void measureSoundThreads(benchmark::State& st, const SoundPath& path, int32_t bufferFrames,
                         int backgroundRate) {
    const sync_bench::PrivateServer* pulse = programPulse();
    if (!pulse) {
        st.SkipWithError("no private PulseAudio daemon");
        return;
    }
    if (path.sdlDriver) setenv("SDL_AUDIODRIVER", path.sdlDriver, 1);
    backends::Backend backend = backends::headlessBackend;
    backend.audio = backends::findAudioOutput(path.output);
    backends::installBackend(backend);
    sound::kitConfig = sound::KitConfig{};
    sound::kitConfig.bufferFrames = bufferFrames;
    constexpr double kSeconds = 5;
    double threadCpu = 0, serverCpu = 0, runs = 0;
    for (auto _ : st) {
        sound::soundStartup();
        sound::soundSetOption(sound::kOptionForceNoSound, 0);
        if (!sound::soundInit()) {
            st.SkipWithError("the output did not open");
            break;
        }
        sound::soundStartBackground(backgroundRate);
        sound::ModuleHandle m = sound::soundLoadModule(modulePath(kModules[1]).c_str());
        sound::PlayHandle h = sound::soundPlayModule(m, 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));  // past the first fill
        Snapshot before = Snapshot::take(pulse->pids.front());
        std::this_thread::sleep_for(std::chrono::duration<double>(kSeconds));
        Snapshot after = Snapshot::take(pulse->pids.front());
        sound::soundStopModule(h);
        sound::soundFreeModule(m);
        sound::soundStopBackground();
        sound::soundClose();
        for (const auto& [tid, stats] : after.threads) {
            if (tid == gettid()) continue;
            auto was = before.threads.find(tid);
            bool old = was != before.threads.end();
            threadCpu += stats.cpuSeconds - (old ? was->second.cpuSeconds : 0);
            runs += double(stats.runs - (old ? was->second.runs : 0));
        }
        serverCpu += after.serverCpu - before.serverCpu;
    }
    unsetenv("SDL_AUDIODRIVER");
    const double seconds = kSeconds * double(st.iterations());
    st.counters["threads_cpu_%"] = 100 * threadCpu / seconds;
    st.counters["wakes_per_s"] = runs / seconds;
    st.counters["server_cpu_%"] = 100 * serverCpu / seconds;
}

// Each path at the default buffer and at the largest Sound Setup offers: half the wakes of a
// device that asks for one buffer at a time.
void SoundThreads(benchmark::State& st) {
    const SoundPath& path = kSoundPaths[st.range(0)];
    measureSoundThreads(st, path, int32_t(st.range(1)), 70);
    st.SetLabel(std::string(path.label) + ", " + kModules[1]);
}

// The silent output at the wake every music start asks for (7 ms) and at two and four times
// longer: what waking less would save, though a play that starts waits up to one wake longer
// before it is heard.
void SilentOutputWakes(benchmark::State& st) {
    const int rate = int(st.range(0));
    measureSoundThreads(st, kSoundPaths[0], sound::KitConfig{}.bufferFrames, rate);
    st.SetLabel("silent, a wake every " + std::to_string(std::max(1, (1000 / rate) / 2)) + " ms, " +
                kModules[1]);
}

}  // namespace

BENCHMARK(LoadModule)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(HeardOffset)->DenseRange(0, 3)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RenderCost)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(SoundThreads)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {256, 512}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
BENCHMARK(SilentOutputWakes)
    ->Arg(70)
    ->Arg(35)
    ->Arg(18)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
BENCHMARK_MAIN();
