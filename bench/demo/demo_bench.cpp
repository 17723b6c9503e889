// The sample demo played whole, as `korvanel --run` plays it, headless, and windowed and full
// screen under an X server of the benchmark's own: CPU per thread (the main thread, the part helpers, the
// other threads: the sound player's and SDL's) in percent of one core over the run, the interval between
// presented frames (median, standard deviation, p99), what a present gate's work costs a frame, and what
// each part's start costs before the part can draw, against the interval between frames.
//
// Each playthrough runs in a child process of its own (this program again, with
// KORVANEL_DEMO_BENCH_PLAY set), so that both start from a fresh process as the player does.
#include <benchmark/benchmark.h>
#include <pthread.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/task_stats.h"
#include "platform/clock.h"
#include "platform/options.h"
#include "platform/sandbox/sandbox.h"
#include "shell/command_line.h"
#include "shell/startup.h"
#include "support/run_program.h"
#include "support/xvfb.h"

namespace {

const char* kPlayVariable = "KORVANEL_DEMO_BENCH_PLAY";
const std::string kSample = KORVANEL_BINARY_DIR "/demo/sample.krv";

// ---- the child: one playthrough ----

std::vector<int64_t> presentCosts;
std::vector<double> frameIntervals;  // ms between presents within one part
int64_t lastPresent = 0;             // 0 at each part's start
// Each part's start: ms from the start to its first gate call (the helper started and the
// part entered: nothing of the part can be seen before), and to its first present.
std::vector<double> partStarts, partFirstPresents;

sandbox::PartResult timedRunPart(const sandbox::PartEntry& entry, const sandbox::Callbacks& callbacks) {
    const int64_t start = platform::monotonicNs();
    bool called = false;
    sandbox::Callbacks timed = callbacks;
    timed.gate = [&](const sandbox::GateCall& call, sandbox::GateReply& reply) {
        int64_t begin = platform::monotonicNs();
        if (!called) partStarts.push_back(double(begin - start) * 1e-6);
        called = true;
        if (call.gate != sandbox::kPresentGate) return callbacks.gate(call, reply);
        sandbox::GateAction action = callbacks.gate(call, reply);
        if (lastPresent)
            frameIntervals.push_back(double(begin - lastPresent) * 1e-6);
        else
            partFirstPresents.push_back(double(begin - start) * 1e-6);
        lastPresent = begin;
        presentCosts.push_back(platform::monotonicNs() - begin);
        return action;
    };
    // The real runner for the part itself, then this one again for the next part.
    sandbox::setPartRunner(nullptr);
    lastPresent = 0;
    sandbox::PartResult result = sandbox::runPart(entry, timed);
    sandbox::setPartRunner(timedRunPart);
    return result;
}

double seconds(const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; }

const char* kSamplerName = "bench-sampler";

// CPU seconds of every thread of this process, by name, sampled until stop: threads that end
// before the run does keep their last figure.
struct ThreadSampler {
    std::map<std::string, double> byTid;  // "tid name" -> seconds
    std::atomic<bool> stop{false};
    std::thread sampler;

    void sample() {
        for (const auto& [tid, stats] : bench_common::threadStats())
            byTid[std::to_string(tid) + " " + stats.name] = stats.cpuSeconds;
    }
    void start() {
        sampler = std::thread([this] {
            pthread_setname_np(pthread_self(), kSamplerName);
            while (!stop) {
                sample();
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
    }
    void finish() {
        stop = true;
        sampler.join();
        sample();
    }
};

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[size_t(p * double(v.size() - 1))];
}

// how: "headless", "x11" (windowed), "x11-fullscreen", or "x11-fullscreen-renderer" (scaled by
// the renderer, software GL here, as the player did before it scaled on the CPU there).
int playOnce(const std::string& how) {
    std::vector<std::string> args = {"korvanel", "--run"};
    if (how == "headless") args.push_back("--headless");
    if (how.rfind("x11-fullscreen", 0) == 0) args.push_back("--fullscreen");
    args.push_back(kSample);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    shell::CommandLine cl = shell::parseCommandLine(int(args.size()), argv.data());
    if (cl.exitNow) return 2;
    if (how == "x11-fullscreen-renderer") platform::options.scaler = platform::Scaler::Renderer;

    ThreadSampler threads;
    threads.start();
    rusage self0{}, children0{};
    getrusage(RUSAGE_SELF, &self0);
    getrusage(RUSAGE_CHILDREN, &children0);
    int64_t begin = platform::monotonicNs();
    shell::startUp();
    sandbox::setPartRunner(timedRunPart);
    int code = shell::runOnce();
    double wall = double(platform::monotonicNs() - begin) * 1e-9;
    threads.finish();
    rusage self1{}, children1{};
    getrusage(RUSAGE_SELF, &self1);
    getrusage(RUSAGE_CHILDREN, &children1);

    auto percent = [wall](double s) { return 100 * s / wall; };
    double selfCpu = seconds(self1.ru_utime) - seconds(self0.ru_utime) + seconds(self1.ru_stime) -
                     seconds(self0.ru_stime);
    double helpers = seconds(children1.ru_utime) - seconds(children0.ru_utime) + seconds(children1.ru_stime) -
                     seconds(children0.ru_stime);
    // The sampler's own time is left out; what is neither the main thread nor it is the sound
    // player's and SDL's.
    double mainThread = 0, sampler = 0;
    std::string mainTid = std::to_string(getpid()) + " ";
    for (const auto& [key, s] : threads.byTid) {
        if (key.rfind(mainTid, 0) == 0) mainThread += s;
        if (key.find(kSamplerName) != std::string::npos) sampler += s;
    }
    const std::vector<double>& intervals = frameIntervals;
    double mean = 0, var = 0;
    for (double v : intervals) mean += v / double(intervals.size());
    for (double v : intervals) var += (v - mean) * (v - mean) / double(intervals.size());
    std::vector<double> costs;
    for (int64_t c : presentCosts) costs.push_back(double(c) * 1e-6);

    selfCpu = std::max(0.0, selfCpu - sampler);
    std::printf(
        "exit_code=%d\nwall_s=%.1f\ncpu_total_%%=%.1f\nmain_%%=%.1f\nhelpers_%%=%.1f\n"
        "other_threads_%%=%.1f\nframes=%zu\ninterval_median_ms=%.2f\ninterval_sd_ms=%.2f\ninterval_p99_ms=%."
        "2f\n"
        "present_median_ms=%.3f\npresent_p99_ms=%.3f\n",
        code, wall, percent(selfCpu + helpers), percent(mainThread), percent(helpers),
        percent(std::max(0.0, selfCpu - mainThread)), presentCosts.size(), percentile(intervals, 0.5),
        std::sqrt(var), percentile(intervals, 0.99), percentile(costs, 0.5), percentile(costs, 0.99));
    std::printf(
        "part_starts=%zu\npart_start_median_ms=%.3f\npart_start_max_ms=%.3f\n"
        "part_start_max/interval=%.3f\npart_first_present_max_ms=%.2f\n",
        partStarts.size(), percentile(partStarts, 0.5), percentile(partStarts, 1),
        percentile(partStarts, 1) / std::max(1e-9, percentile(intervals, 0.5)),
        percentile(partFirstPresents, 1));
    return 0;
}

// ---- the benchmark: a child per playthrough ----

std::map<std::string, double> playInChild(const char* how, benchmark::State& state) {
    std::map<std::string, double> figures;
    const testing_support::ProgramResult r = testing_support::runProgram(
        {"/proc/self/exe"}, {{kPlayVariable, std::string(how)}}, testing_support::Capture::StdoutOnly);
    if (r.status != 0) {
        state.SkipWithError("the playthrough did not finish");
        return figures;
    }
    std::istringstream lines(r.output);
    for (std::string line; std::getline(lines, line);) {
        size_t eq = line.find('=');
        if (eq != std::string::npos)
            figures[line.substr(0, eq)] = std::strtod(line.c_str() + eq + 1, nullptr);
    }
    return figures;
}

void report(benchmark::State& state, const std::map<std::string, double>& figures) {
    for (const auto& [name, value] : figures)
        if (name != "exit_code") state.counters[name] = value;
}

void SampleDemoHeadless(benchmark::State& state) {
    for (auto _ : state) report(state, playInChild("headless", state));
}
BENCHMARK(SampleDemoHeadless)->Unit(benchmark::kSecond)->Iterations(1);

// how: one of playOnce's X ones, on a screen of 1280 x 1024.
void playUnderXvfb(benchmark::State& state, const char* how) {
    testing_support::XvfbServer x;
    std::string error;
    if (!x.start(1280, 1024, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    setenv("DISPLAY", x.display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);  // no sound device here; the mixing still runs
    for (auto _ : state) report(state, playInChild(how, state));
}

void SampleDemoWindowedUnderXvfb(benchmark::State& state) { playUnderXvfb(state, "x11"); }
BENCHMARK(SampleDemoWindowedUnderXvfb)->Unit(benchmark::kSecond)->Iterations(1);

void SampleDemoFullScreenUnderXvfb(benchmark::State& state) { playUnderXvfb(state, "x11-fullscreen"); }
BENCHMARK(SampleDemoFullScreenUnderXvfb)->Unit(benchmark::kSecond)->Iterations(1);

void SampleDemoFullScreenByTheRendererUnderXvfb(benchmark::State& state) {
    playUnderXvfb(state, "x11-fullscreen-renderer");
}
BENCHMARK(SampleDemoFullScreenByTheRendererUnderXvfb)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    if (const char* how = std::getenv(kPlayVariable)) return playOnce(how);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
