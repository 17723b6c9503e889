// The sandbox's costs: an IdleGate round trip with nothing to do in the player, hot and cold;
// what a part spinning on an idle gate costs the machine, headless and on an X server; and
// starting a fresh helper for a part that returns at once, and where that time goes.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "base/settings.h"
#include "common/task_stats.h"
#include "display/display.h"
#include "platform/backends/backends.h"
#include "platform/clock.h"
#include "platform/guest/guest_memory.h"
#include "platform/options.h"
#include "platform/sandbox/helper_process.h"
#include "platform/sandbox/sandbox.h"
#include "runtime/gates.h"
#include "runtime/hooks.h"
#include "shell/pump.h"
#include "support/desktop_on_x.h"

extern "C" const uint8_t bench_part_return[], bench_part_return_end[];
extern "C" const uint8_t bench_part_idle_loop[], bench_part_idle_loop_end[];
extern "C" const uint8_t bench_part_counting_loop[], bench_part_counting_loop_end[];
extern "C" const uint8_t bench_part_working_loop[], bench_part_working_loop_end[];
extern "C" const uint8_t bench_part_call_and_return[], bench_part_call_and_return_end[];

namespace {

struct Part {
    uint32_t block, stack;
    Part(const uint8_t* begin, const uint8_t* end) {
        block = guest::allocPages(guest::kPageSize);
        stack = guest::allocPages(64000);
        std::memcpy(guest::ptr(block, uint32_t(end - begin)), begin, size_t(end - begin));
    }
    ~Part() {
        guest::freePages(block);
        guest::freePages(stack);
    }
    sandbox::PartEntry entry() const { return {block, stack + 63900}; }
};

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

// Each benchmark iteration is one gate call: the part calls again as soon as it resumes,
// so the time between two calls is one round trip. work is the player's side of the gate.
template <class Work>
void idleGateRoundTrip(benchmark::State& state, Work work, const uint8_t* begin = bench_part_idle_loop,
                       const uint8_t* end = bench_part_idle_loop_end) {
    guest::init();
    Part part(begin, end);
    std::vector<double> trips;
    trips.reserve(1 << 20);
    auto last = std::chrono::steady_clock::now();
    bool first = true;
    sandbox::Callbacks callbacks{
        [&](const sandbox::GateCall& call, sandbox::GateReply& reply) {
            work(call, reply);
            auto now = std::chrono::steady_clock::now();
            if (!first && trips.size() < trips.capacity())
                trips.push_back(std::chrono::duration<double, std::micro>(now - last).count());
            first = false;
            bool more = state.KeepRunning();
            last = std::chrono::steady_clock::now();
            return more ? sandbox::GateAction::Resume : sandbox::GateAction::Abort;
        },
        [] { return false; }};
    sandbox::PartResult result = sandbox::runPart(part.entry(), callbacks);
    if (result.end != sandbox::PartEnd::Aborted) state.SkipWithError(("part ended: " + result.what).c_str());
    if (!trips.empty()) state.counters["median_us"] = median(trips);
}

void IdleGateRoundTrip(benchmark::State& state) {
    idleGateRoundTrip(state, [](const sandbox::GateCall&, sandbox::GateReply&) {});
}
BENCHMARK(IdleGateRoundTrip)->Unit(benchmark::kMicrosecond);

// The same with the gate's real work: the pump over an empty queue and the clock, for a part
// that changes something between its calls, so that the player answers at once.
void IdleGateRoundTripWithPump(benchmark::State& state) {
    base::appActive = true;                    // else the pump waits for the program to become active
    runtime::setHooks({shell::pumpMessages});  // as start-up installs it
    idleGateRoundTrip(state, runtime::gateWork, bench_part_counting_loop, bench_part_counting_loop_end);
}
BENCHMARK(IdleGateRoundTripWithPump)->Unit(benchmark::kMicrosecond);

double childrenCpuSeconds() {
    rusage r{};
    getrusage(RUSAGE_CHILDREN, &r);
    return double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
           double(r.ru_utime.tv_usec + r.ru_stime.tv_usec) * 1e-6;
}

// CPU seconds of this process's threads other than the calling one.
double otherThreadsCpuSeconds() {
    double sum = 0;
    for (const auto& [tid, stats] : bench_common::threadStats())
        if (tid != gettid()) sum += stats.cpuSeconds;
    return sum;
}

// The backend a spinning part's pump goes through: headless (no events to read), or the
// desktop's SDL on an X server of this program's own, whose connection the pump reads.
enum Desk { kHeadless, kDesktopOnX };

bool setUpDesk(Desk desk, pid_t& xServer) {
    xServer = -1;
    if (desk == kHeadless) {
        platform::options.headless = true;
        backends::installBackend(backends::headlessBackend);
        testing_support::registerRunWindowClass();
    } else {
        testing_support::XvfbServer* x = testing_support::programXServer();
        if (!x || !testing_support::startDesktopOn(x->display)) return false;
        xServer = x->pid;
    }
    base::settings = base::Settings{};
    display::createDisplayWindow();  // a windowed run's window, whose events the pump takes
    return display::state.mainWindow != nullptr;
}

double serverCpuSeconds(pid_t server) {
    bench_common::TaskStats stats;
    return server > 0 && bench_common::readTaskStats("/proc/" + std::to_string(server), stats)
               ? stats.cpuSeconds
               : 0;
}

// Runs the part with the gates' real work until the time given; how many calls it made.
double runUntil(const Part& part, std::chrono::steady_clock::time_point end) {
    double calls = 0;
    sandbox::Callbacks callbacks{[&](const sandbox::GateCall& call, sandbox::GateReply& reply) {
                                     runtime::gateWork(call, reply);
                                     ++calls;
                                     return std::chrono::steady_clock::now() < end
                                                ? sandbox::GateAction::Resume
                                                : sandbox::GateAction::Abort;
                                 },
                                 [] { return false; }};
    sandbox::runPart(part.entry(), callbacks);
    return calls;
}

// A part that waits for the clock by calling an idle gate in a loop, with the gate's real
// work, for half a second a run: how often it gets an answer, and what that costs in CPU
// (percent of one core): the player's thread, the helper, the program's other threads, and
// under X the X server.
void SpinningPartOnIdleGate(benchmark::State& state) {
    const Desk desk = Desk(state.range(0));
    state.SetLabel(desk == kHeadless ? "headless" : "desktop (SDL) on Xvfb");
    guest::init();
    pid_t xServer = -1;
    if (!setUpDesk(desk, xServer)) {
        state.SkipWithError("no desktop on an X server of our own");
        return;
    }
    base::appActive = true;
    runtime::setHooks({shell::pumpMessages});
    Part part(bench_part_idle_loop, bench_part_idle_loop_end);
    double calls = 0, seconds = 0, playerCpu = 0, helperCpu = 0, otherCpu = 0, serverCpu = 0;
    // No call is held before the sandbox knows the time-stamp counter's rate, which it learns
    // over its first 20 ms of parts: a run alone must not count those.
    runUntil(part, std::chrono::steady_clock::now() + std::chrono::milliseconds(30));
    for (auto _ : state) {
        auto begin = std::chrono::steady_clock::now();
        double player0 = bench_common::threadCpuSeconds(), helper0 = childrenCpuSeconds();
        double other0 = otherThreadsCpuSeconds(), server0 = serverCpuSeconds(xServer);
        calls += runUntil(part, begin + std::chrono::milliseconds(500));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        playerCpu += bench_common::threadCpuSeconds() - player0;
        helperCpu += childrenCpuSeconds() - helper0;
        otherCpu += otherThreadsCpuSeconds() - other0;
        serverCpu += serverCpuSeconds(xServer) - server0;
    }
    display::closeDisplay();
    state.counters["calls_per_s"] = calls / seconds;
    state.counters["player_cpu_%"] = 100 * playerCpu / seconds;
    state.counters["helper_cpu_%"] = 100 * helperCpu / seconds;
    state.counters["other_threads_cpu_%"] = 100 * otherCpu / seconds;
    if (desk == kDesktopOnX) state.counters["x_server_cpu_%"] = 100 * serverCpu / seconds;
}
BENCHMARK(SpinningPartOnIdleGate)
    ->Arg(kHeadless)
    ->Arg(kDesktopOnX)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4);

// A cold round trip: the part works about 100 us between its calls, so both sides have gone
// to sleep; the figure is the time from the reply to the next request less the part's own time.
void ColdIdleGateRoundTrip(benchmark::State& state) {
    guest::init();
    Part part(bench_part_working_loop, bench_part_working_loop_end);
    std::vector<double> trips;
    auto last = std::chrono::steady_clock::now();
    bool first = true;
    sandbox::Callbacks callbacks{
        [&](const sandbox::GateCall& call, sandbox::GateReply&) {
            auto now = std::chrono::steady_clock::now();
            if (!first && call.partNs != sandbox::kPartTimeUnknown)
                trips.push_back(std::chrono::duration<double, std::micro>(now - last).count() -
                                call.partNs * 1e-3);
            first = false;
            bool more = state.KeepRunning();
            last = std::chrono::steady_clock::now();
            return more ? sandbox::GateAction::Resume : sandbox::GateAction::Abort;
        },
        [] { return false; }};
    sandbox::runPart(part.entry(), callbacks);
    if (!trips.empty()) state.counters["median_us"] = median(trips);
}
BENCHMARK(ColdIdleGateRoundTrip)->Unit(benchmark::kMicrosecond)->Iterations(2000);

void PartStartToReturn(benchmark::State& state) {
    guest::init();
    Part part(bench_part_return, bench_part_return_end);
    sandbox::Callbacks callbacks{
        [](const sandbox::GateCall&, sandbox::GateReply&) { return sandbox::GateAction::Resume; },
        [] { return false; }};
    for (auto _ : state) {
        if (sandbox::runPart(part.entry(), callbacks).end != sandbox::PartEnd::Returned) {
            state.SkipWithError("the empty part did not return");
            break;
        }
    }
}
BENCHMARK(PartStartToReturn)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The helper spawned with nothing: it stops at its first step, for want of the window, and
// exits. What any start of it costs: the spawn, the exec, its C library's start-up, its exit.
bool spawnBareHelper() {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addclosefrom_np(&files, 0);
    char* argv[] = {const_cast<char*>("korvanel-part"), nullptr};
    char* envp[] = {nullptr};
    pid_t pid = -1;
    int rc = posix_spawn(&pid, sandbox::helperPath().c_str(), &files, nullptr, argv, envp);
    posix_spawn_file_actions_destroy(&files);
    int status = 0;
    return rc == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) != 0;
}

// Where a part start's time goes, medians in us: from runPart to the part's first gate call
// (spawn, exec, the helper's set-up: window, fault handlers, limits, seccomp filter, entry),
// from that call's reply to runPart's return (the part returns, the helper is reaped, the free
// pages scrubbed); and, interleaved, the bare helper's start and exit, the floor of both.
void PartStartPhases(benchmark::State& state) {
    guest::init();
    Part part(bench_part_call_and_return, bench_part_call_and_return_end);
    std::vector<double> toCall, toEnd, bare;
    int64_t start = 0, called = 0;
    sandbox::Callbacks callbacks{[&](const sandbox::GateCall&, sandbox::GateReply&) {
                                     called = platform::monotonicNs();
                                     return sandbox::GateAction::Resume;
                                 },
                                 [] { return false; }};
    for (auto _ : state) {
        start = platform::monotonicNs();
        if (sandbox::runPart(part.entry(), callbacks).end != sandbox::PartEnd::Returned) {
            state.SkipWithError("the part did not return");
            return;
        }
        int64_t end = platform::monotonicNs();
        toCall.push_back(double(called - start) * 1e-3);
        toEnd.push_back(double(end - called) * 1e-3);
        int64_t bareStart = platform::monotonicNs();
        if (!spawnBareHelper()) {
            state.SkipWithError("the bare helper did not stop at its first step");
            return;
        }
        bare.push_back(double(platform::monotonicNs() - bareStart) * 1e-3);
    }
    state.counters["to_first_call_us"] = median(toCall);
    state.counters["reply_to_end_us"] = median(toEnd);
    state.counters["bare_helper_us"] = median(bare);
}
BENCHMARK(PartStartPhases)->Unit(benchmark::kMillisecond)->Iterations(500);

}  // namespace

BENCHMARK_MAIN();
