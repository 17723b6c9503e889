// Short work between gate calls at the speed of the work. A part works a given time between
// its calls of an idle gate or a music query, with the gates' real work: held as the player
// holds parts, unheld (every call answered at once), and the same units of work run natively
// in this program; all three in each iteration, so they share the machine's state. Then a part
// that only waits, held: what it costs the player.
#include <benchmark/benchmark.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "base/settings.h"
#include "common/task_stats.h"
#include "platform/backends/backends.h"
#include "platform/clock.h"
#include "platform/guest/guest_memory.h"
#include "platform/options.h"
#include "platform/sandbox/sandbox.h"
#include "runtime/gate_hold.h"
#include "runtime/gates.h"
#include "runtime/hooks.h"
#include "shell/pump.h"
#include "sound/music.h"
#include "sound/sound_kit.h"
#include "support/part_delays.h"

extern "C" const uint8_t hold_part_idle[], hold_part_idle_end[];
extern "C" const uint8_t hold_part_music[], hold_part_music_end[];
extern "C" const uint8_t hold_part_wait[], hold_part_wait_end[];
extern "C" const uint8_t hold_part_wait_music[], hold_part_wait_music_end[];
extern "C" uint32_t hold_native_work(uint64_t units, uint32_t turns);

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kWorkUs[] = {0.25, 0.5, 1, 2, 5, 20, 100};

void setUp() {
    static bool done = [] {
        guest::init();
        platform::options.headless = true;
        backends::installBackend(backends::headlessBackend);
        base::appActive = true;  // else the pump waits for the program to become active
        runtime::setHooks({shell::pumpMessages});
        return true;
    }();
    (void)done;
}

// Turns of the work loop a microsecond, natively.
double turnsPerUs() {
    static const double rate = [] {
        hold_native_work(1000, 1000);
        auto begin = Clock::now();
        hold_native_work(20000, 1000);
        return 2e7 / std::chrono::duration<double, std::micro>(Clock::now() - begin).count();
    }();
    return rate;
}

struct Part {
    uint32_t block, stack;
    Part(const uint8_t* begin, const uint8_t* end, uint32_t turns) {
        block = guest::allocPages(guest::kPageSize);
        stack = guest::allocPages(64000);
        std::memcpy(guest::ptr(block, uint32_t(end - begin)), begin, size_t(end - begin));
        std::memcpy(guest::ptr(stack + 63900, 4), &turns, 4);  // at T, where the part reads it
    }
    ~Part() {
        guest::freePages(block);
        guest::freePages(stack);
    }
};

struct Run {
    double unitsPerSecond = 0, playerCpuShare = 0;
};

// Gate calls a second, one unit of work each, over ms milliseconds; and the share of a core
// the player's thread took.
Run runPart(const Part& part, int ms, bool held) {
    runtime::holdSpinningParts = held;
    double calls = 0;
    auto begin = Clock::now();
    auto end = begin + std::chrono::milliseconds(ms);
    double cpu0 = bench_common::threadCpuSeconds();
    sandbox::Callbacks callbacks{[&](const sandbox::GateCall& call, sandbox::GateReply& reply) {
                                     runtime::gateWork(call, reply);
                                     ++calls;
                                     return Clock::now() < end ? sandbox::GateAction::Resume
                                                               : sandbox::GateAction::Abort;
                                 },
                                 [] { return false; }};
    sandbox::runPart({part.block, part.stack + 63900}, callbacks);
    double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    runtime::holdSpinningParts = true;
    return {calls / seconds, (bench_common::threadCpuSeconds() - cpu0) / seconds};
}

double nativeUnitsPerSecond(uint32_t turns, double workUs) {
    uint64_t units = uint64_t(50000 / workUs) + 1;  // some 50 ms
    auto begin = Clock::now();
    benchmark::DoNotOptimize(hold_native_work(units, turns));
    return double(units) / std::chrono::duration<double>(Clock::now() - begin).count();
}

// Arguments: 0 the idle gate, 1 the music query; the index into kWorkUs.
void ShortWorkBetweenCalls(benchmark::State& state) {
    setUp();
    const bool music = state.range(0) == 1;
    const double workUs = kWorkUs[state.range(1)];
    const uint32_t turns = uint32_t(workUs * turnsPerUs() + 0.5);
    state.SetLabel(std::string(music ? "music query" : "idle gate") + " after " +
                   std::to_string(workUs).substr(0, 4) + " us of work");
    Part part(music ? hold_part_music : hold_part_idle, music ? hold_part_music_end : hold_part_idle_end,
              turns);
    runPart(part, 30, true);  // the sandbox learns the time-stamp counter's rate
    double held = 0, unheld = 0, native = 0, heldCpu = 0, unheldCpu = 0;
    for (auto _ : state) {
        Run h = runPart(part, 100, true);
        Run u = runPart(part, 100, false);
        held += h.unitsPerSecond;
        heldCpu += h.playerCpuShare;
        unheld += u.unitsPerSecond;
        unheldCpu += u.playerCpuShare;
        native += nativeUnitsPerSecond(turns, workUs);
    }
    double n = double(state.iterations());
    state.counters["held_per_s"] = held / n;
    state.counters["unheld_per_s"] = unheld / n;
    state.counters["native_per_s"] = native / n;
    state.counters["held/unheld"] = held / unheld;
    state.counters["held/native"] = held / native;
    state.counters["unheld/native"] = unheld / native;
    state.counters["player_cpu_%_held"] = 100 * heldCpu / n;
    state.counters["player_cpu_%_unheld"] = 100 * unheldCpu / n;
    // What a call costs the part beyond its work: the round trip with work between calls.
    state.counters["round_trip_us_held"] = 1e6 * n / held - 1e6 * n / native;
    state.counters["round_trip_us_unheld"] = 1e6 * n / unheld - 1e6 * n / native;
}
BENCHMARK(ShortWorkBetweenCalls)
    ->ArgsProduct({{0, 1}, {0, 1, 2, 3, 4, 5, 6}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// A part that only waits on the idle gate: the calls it gets a second and the share of a core
// the player takes, held and unheld.
void OnlyWaiting(benchmark::State& state) {
    setUp();
    Part part(hold_part_wait, hold_part_wait_end, 0);
    runPart(part, 30, true);
    double held = 0, unheld = 0, heldCpu = 0, unheldCpu = 0;
    for (auto _ : state) {
        Run h = runPart(part, 200, true);
        Run u = runPart(part, 200, false);
        held += h.unitsPerSecond;
        heldCpu += h.playerCpuShare;
        unheld += u.unitsPerSecond;
        unheldCpu += u.playerCpuShare;
    }
    double n = double(state.iterations());
    state.counters["held_calls_per_s"] = held / n;
    state.counters["unheld_calls_per_s"] = unheld / n;
    state.counters["player_cpu_%_held"] = 100 * heldCpu / n;
    state.counters["player_cpu_%_unheld"] = 100 * unheldCpu / n;
}
BENCHMARK(OnlyWaiting)->Unit(benchmark::kMillisecond)->Iterations(3);

// A busy process on every processor this program may use, as `stress-ng --cpu 0` runs them;
// ended with the object.
struct BusyMachine {
    std::vector<pid_t> spinners;
    explicit BusyMachine(bool busy) {
        cpu_set_t cpus;
        int count = busy && sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 0;
        for (int i = 0; i < count; ++i) {
            pid_t pid = fork();
            if (pid == 0)
                for (uint64_t n = 0;; ++n) benchmark::DoNotOptimize(n);
            if (pid > 0) spinners.push_back(pid);
        }
    }
    ~BusyMachine() {
        for (pid_t pid : spinners) kill(pid, SIGKILL);
        for (pid_t pid : spinners) waitpid(pid, nullptr, 0);
    }
};

// Music playing, silently in real time, as a part that waits on it hears it.
bool playMusic() {
    static bool playing = [] {
        sound::soundStartup();
        sound::soundSetOption(sound::kOptionForceNoSound, 1);
        if (!sound::soundInit()) return false;
        sound::soundReady = true;
        std::ifstream in(KORVANEL_TEST_MODULES_DIR "/high-score.mod", std::ios::binary);
        std::vector<uint8_t> module((std::istreambuf_iterator<char>(in)), {});
        uint32_t bytes = module.empty() ? 0 : guest::allocPages(uint32_t(module.size()));
        if (!bytes) return false;
        std::memcpy(guest::ptr(bytes, uint32_t(module.size())), module.data(), module.size());
        sound::playModuleBytes(bytes, uint32_t(module.size()));
        return sound::musicPlaying;
    }();
    return playing;
}

// How late a part that waits on the idle gate or the music query sees each new tick and each
// new row, held and unheld in turn, on an idle machine or one with every processor busy: the
// median, the 99th percentile and the worst, in ms. A held call must never wait past the next
// change of what it asks about, so the held tail is to be no worse than the unheld one.
void WaitersTailUnderLoad(benchmark::State& state) {
    setUp();
    const bool music = state.range(0) == 1, busy = state.range(1) == 1;
    state.SetLabel(std::string(music ? "music query" : "idle gate") +
                   (busy ? ", every processor busy" : ", idle machine"));
    if (!playMusic()) {
        state.SkipWithError("no music");
        return;
    }
    const uint8_t* begin = music ? hold_part_wait_music : hold_part_wait;
    const uint8_t* end = music ? hold_part_wait_music_end : hold_part_wait_end;
    testing_support::Delays held, unheld;
    BusyMachine machine(busy);
    for (auto _ : state) {
        for (bool hold : {true, false}) {
            runtime::holdSpinningParts = hold;
            testing_support::Delays d = testing_support::spinningPartDelays(begin, end, 1500);
            testing_support::Delays& into = hold ? held : unheld;
            into.ticks.insert(into.ticks.end(), d.ticks.begin(), d.ticks.end());
            into.rows.insert(into.rows.end(), d.rows.begin(), d.rows.end());
        }
        runtime::holdSpinningParts = true;
    }
    auto report = [&](const char* what, const std::vector<int64_t>& h, const std::vector<int64_t>& u) {
        for (auto [p, name] : {std::pair{0.5, "p50"}, {0.99, "p99"}, {1.0, "max"}}) {
            state.counters[std::string(what) + "_held_" + name + "_ms"] = testing_support::percentile(h, p) *
                                                                          1e-6;
            state.counters[std::string(what) + "_unheld_" + name + "_ms"] = testing_support::percentile(u,
                                                                                                        p) *
                                                                            1e-6;
        }
    };
    report("tick", held.ticks, unheld.ticks);
    report("row", held.rows, unheld.rows);
}
BENCHMARK(WaitersTailUnderLoad)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
