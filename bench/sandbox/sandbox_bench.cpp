// The sandbox's two costs: an IdleGate round trip with nothing to do in the player,
// and starting a fresh helper for a part that returns at once.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "platform/sandbox/guest_memory.h"
#include "platform/sandbox/sandbox.h"
#include "base/settings.h"
#include "runtime/gates.h"
#include "runtime/hooks.h"
#include "shell/pump.h"

extern "C" const uint8_t bench_part_return[], bench_part_return_end[];
extern "C" const uint8_t bench_part_idle_loop[], bench_part_idle_loop_end[];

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

// Each benchmark iteration is one gate call: the part calls again as soon as it resumes,
// so the time between two calls is one round trip. work is the player's side of the gate.
template <class Work>
void idleGateRoundTrip(benchmark::State& state, Work work) {
    guest::init();
    Part part(bench_part_idle_loop, bench_part_idle_loop_end);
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
    if (!trips.empty()) {
        std::nth_element(trips.begin(), trips.begin() + trips.size() / 2, trips.end());
        state.counters["median_us"] = trips[trips.size() / 2];
    }
}

void IdleGateRoundTrip(benchmark::State& state) {
    idleGateRoundTrip(state, [](const sandbox::GateCall&, sandbox::GateReply&) {});
}
BENCHMARK(IdleGateRoundTrip)->Unit(benchmark::kMicrosecond);

// The same with the gate's real work: the pump over an empty queue and the clock.
void IdleGateRoundTripWithPump(benchmark::State& state) {
    base::appActive = true;  // else the pump waits for the program to become active
    runtime::setHooks({shell::pumpMessages});  // as start-up installs it
    idleGateRoundTrip(state, runtime::gateWork);
}
BENCHMARK(IdleGateRoundTripWithPump)->Unit(benchmark::kMicrosecond);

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

}  // namespace

BENCHMARK_MAIN();
