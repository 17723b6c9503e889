// Part speed: the same compute kernels run as a code part in the sandbox, as an ordinary 32-bit
// process and compiled into this program, timed over the same frames in the same run.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/part_memory.h"
#include "platform/guest/guest_memory.h"
#include "platform/sandbox/part_sampler.h"
#include "platform/sandbox/sandbox.h"
#include "runtime/image_layout.h"
#include "runtime/profile.h"
#include "support/run_program.h"

extern "C" {
#include "kernels.h"
}

namespace {

using Clock = std::chrono::steady_clock;

// An image file loaded and relocated into a fresh Block, as the player loads one; shift bytes
// into the Block instead of at its start when asked, which moves its code against the cache
// lines and the processor's fetch windows.
struct LoadedPart {
    base::Block image = 0, stack = 0;
    uint32_t entry = 0;
    explicit LoadedPart(const std::string& path, uint32_t shift = 0) {
        if (!guest::init()) return;
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        runtime::ImageLayout layout{};
        if (runtime::readImageLayout(bytes.data(), uint32_t(bytes.size()), layout)) return;
        const runtime::ImageHeader& h = layout.header;
        image = base::allocBlock(h.memorySize + shift);
        uint8_t* target = guest::ptr(image + shift, h.memorySize);
        if (!target) return;
        std::copy_n(bytes.data() + layout.programStart, h.programSize, target);
        if (runtime::applyRelocations(bytes.data() + layout.streamStart, layout.streamLength, target,
                                      h.memorySize, image + shift, sandbox::kDataSelector))
            return;
        stack = base::allocBlock(64000);
        entry = image + shift + h.entryOffset;
    }
    ~LoadedPart() {
        base::freeBlock(image);
        base::freeBlock(stack);
    }
};

const std::string kBenchDir = KORVANEL_BINARY_DIR "/bench/";

// False, with the benchmark skipped, when the part's image did not load.
bool loaded(benchmark::State& state, const LoadedPart& part) {
    if (!part.entry) state.SkipWithError("image not loaded");
    return part.entry != 0;
}

// The part's own time between its first and second gate call, in seconds, as the gate stubs
// stamp it; negative on failure. wakeSeconds gets what the player's clock adds to that: the
// wake-up of a player that had gone to sleep while the part computed.
double runTimed(const LoadedPart& part, double* wakeSeconds = nullptr, bool profiled = false) {
    int calls = 0;
    Clock::time_point begin, end;
    uint32_t partNs = sandbox::kPartTimeUnknown;
    sandbox::Callbacks callbacks{[&](const sandbox::GateCall& call, sandbox::GateReply& reply) {
                                     (++calls == 1 ? begin : end) = Clock::now();
                                     if (calls == 2) partNs = call.partNs;
                                     reply = {call.eax, call.edx};
                                     return sandbox::GateAction::Resume;
                                 },
                                 [] { return false; }};
    // As --profile samples a part: the player's own sampler on the part's callbacks.
    if (profiled) runtime::profilePart(runtime::RunningPart{{}, part.image, 0}, callbacks);
    sandbox::PartResult r = sandbox::runPart({part.entry, part.stack + 63900}, callbacks);
    if (r.end != sandbox::PartEnd::Returned || calls != 2) return -1;
    double onPlayerClock = std::chrono::duration<double>(end - begin).count();
    // Until the sandbox has learnt the time-stamp rate, the player's clock is all there is.
    double own = partNs == sandbox::kPartTimeUnknown ? onPlayerClock : partNs * 1e-9;
    if (wakeSeconds) *wakeSeconds += onPlayerClock - own;
    return own;
}

// Seconds the 32-bit program at path reports between its marks; negative on failure.
double runNative32(const std::string& path) {
    const testing_support::ProgramResult r = testing_support::runProgram(
        {path}, {}, testing_support::Capture::StdoutOnly);
    return r.status == 0 ? std::strtod(r.output.c_str(), nullptr) : -1;
}

// Seconds for KERNEL_FRAMES frames of kernel in this 64-bit program, after one warm-up frame.
double runNative64(void (*kernel)(uint16_t*, int32_t), std::vector<uint16_t>& frame) {
    kernel(frame.data(), 0);
    benchmark::ClobberMemory();
    auto begin = Clock::now();
    for (int32_t t = 0; t < KERNEL_FRAMES; ++t) {
        kernel(frame.data(), t);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(frame.data());
    return std::chrono::duration<double>(Clock::now() - begin).count();
}

// Each iteration runs the kernel as a part, as a 32-bit process and in this program, so all
// three share the machine's state; the iteration time is the part's own, between the gate stubs'
// stamps, as the native programs time themselves between their marks. The ratios are the part's
// speed as a fraction of each native one: against 32-bit it is the sandbox's own cost, against
// 64-bit it adds the instruction-set difference.
void kernelBench(benchmark::State& state, const char* image, const char* native32,
                 void (*kernel)(uint16_t*, int32_t), uint32_t shift = 0) {
    LoadedPart part(kBenchDir + image, shift);
    if (!loaded(state, part)) return;
    std::vector<uint16_t> frame(KERNEL_WIDTH * KERNEL_HEIGHT);
    double partTotal = 0, native32Total = 0, native64Total = 0, wakeTotal = 0;
    for (auto _ : state) {
        double partSeconds = runTimed(part, &wakeTotal);
        double native32Seconds = runNative32(kBenchDir + native32);
        if (partSeconds < 0 || native32Seconds <= 0) {
            state.SkipWithError(partSeconds < 0 ? "part did not run" : "32-bit program did not run");
            return;
        }
        native64Total += runNative64(kernel, frame);
        partTotal += partSeconds;
        native32Total += native32Seconds;
        state.SetIterationTime(partSeconds);
    }
    double runs = double(state.iterations());
    state.SetItemsProcessed(state.iterations() * KERNEL_FRAMES);
    state.counters["native32_ms"] = 1e3 * native32Total / runs;
    state.counters["native64_ms"] = 1e3 * native64Total / runs;
    state.counters["player_wake_us"] = 1e6 * wakeTotal / runs;
    state.counters["part/native32"] = native32Total / partTotal;
    state.counters["part/native64"] = native64Total / partTotal;
}

void IntegerKernel(benchmark::State& s) {
    kernelBench(s, "bench_integer_part.img", "bench_integer_native32", integer_frame);
}
void IntegerKernelSse2(benchmark::State& s) {
    kernelBench(s, "bench_integer_part_sse2.img", "bench_integer_native32_sse2", integer_frame);
}
void X87Kernel(benchmark::State& s) { kernelBench(s, "bench_x87_part.img", "bench_x87_native32", x87_frame); }

// A global written in a hot loop: in .data as the SDK lays it out, and on a page of its own.
// Both against the same loop in a 32-bit process: a store into a page that holds code costs
// the processor a self-modifying-code clear.
void GlobalCounter(benchmark::State& s) {
    kernelBench(s, "bench_counter_part.img", "bench_counter_native32", counter_frame);
}
void GlobalCounterOwnPage(benchmark::State& s) {
    kernelBench(s, "bench_counter_own_page_part.img", "bench_counter_native32", counter_frame);
}

// The SSE2 kernel with the whole image moved by the argument's bytes (code and data alike, so
// the data keeps its 16-byte alignment): if the part's speed follows the shift, the gap to the
// 32-bit process is where the code lies, not the sandbox.
void IntegerKernelSse2Shifted(benchmark::State& s) {
    kernelBench(s, "bench_integer_part_sse2.img", "bench_integer_native32_sse2", integer_frame,
                uint32_t(s.range(0)));
}

// What --profile costs a part: the integer kernel's own time while the player samples it a
// thousand times a second, against the same kernel unsampled, in turns so that both see the
// machine alike. profile_cost_% is the part's time lost to the samples, part_us_per_sample
// what one sample takes from the part. Argument 1: the kernel samples the part (where it
// may); 0: the player stops the helper for each sample, reads its registers, lets it go.
void IntegerKernelProfiled(benchmark::State& state) {
    LoadedPart part(kBenchDir + "bench_integer_part.img");
    if (!loaded(state, part)) return;
    runtime::profilePath = "/dev/null";
    sandbox::partSamplerDisabled = state.range(0) == 0;
    double plain = 0, profiled = 0;
    for (auto _ : state) {
        const double unsampled = runTimed(part);
        const double sampled = runTimed(part, nullptr, true);
        if (unsampled < 0 || sampled < 0) {
            state.SkipWithError("part did not run");
            return;
        }
        plain += unsampled;
        profiled += sampled;
        state.SetIterationTime(sampled);
    }
    const double samples = double(runtime::profileSamples());
    runtime::forgetProfile();
    sandbox::partSamplerDisabled = false;
    state.counters["unsampled_ms"] = 1e3 * plain / double(state.iterations());
    state.counters["profile_cost_%"] = 100.0 * (profiled - plain) / plain;
    state.counters["samples_per_s"] = samples / profiled;
    state.counters["part_us_per_sample"] = samples > 0 ? 1e6 * (profiled - plain) / samples : 0;
}

// The fixed cost that the player's clock adds to a part's time: from one idle gate call to the
// next with nothing in between, on the player's clock.
void GateRoundTrip(benchmark::State& state) {
    LoadedPart part(kBenchDir + "bench_empty_part.img");
    if (!loaded(state, part)) return;
    for (auto _ : state) {
        double wake = 0;
        double seconds = runTimed(part, &wake);
        if (seconds < 0) {
            state.SkipWithError("part did not run");
            return;
        }
        state.SetIterationTime(seconds + wake);
    }
}

BENCHMARK(IntegerKernel)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(IntegerKernelSse2)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(IntegerKernelSse2Shifted)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5)
    ->DenseRange(0, 48, 16);
BENCHMARK(IntegerKernelProfiled)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->ArgName("kernel_sampler")
    ->Arg(0)
    ->Arg(1);
BENCHMARK(X87Kernel)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(GlobalCounter)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(GlobalCounterOwnPage)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(GateRoundTrip)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
