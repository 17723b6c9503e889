// Short work between gate calls at the speed of the work. A part works a given time between
// its calls of an idle gate or a music query, with the gates' real work: held as the player
// holds parts, unheld (every call answered at once), and the same units of work run natively
// in this program; all three in each iteration, so they share the machine's state. Then a part
// that only waits, held: what it costs the player.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstring>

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

extern "C" const uint8_t hold_part_idle[], hold_part_idle_end[];
extern "C" const uint8_t hold_part_music[], hold_part_music_end[];
extern "C" const uint8_t hold_part_wait[], hold_part_wait_end[];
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

}  // namespace

BENCHMARK_MAIN();
