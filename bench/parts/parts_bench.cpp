// Part speed: the same compute kernels run as a code part in the sandbox and compiled into
// this program, timed over the same frames in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/sandbox/guest_memory.h"
#include "platform/sandbox/sandbox.h"
#include "runtime/images.h"
#include "runtime/part_memory.h"

extern "C" {
#include "kernels.h"
}

namespace {

using Clock = std::chrono::steady_clock;

// An image file loaded and relocated into a fresh Block, as the player loads one.
struct LoadedPart {
    runtime::Block image = 0, stack = 0;
    uint32_t entry = 0;
    explicit LoadedPart(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        runtime::ImageLayout layout{};
        if (runtime::readImageLayout(bytes.data(), uint32_t(bytes.size()), layout)) return;
        const runtime::ImageHeader& h = layout.header;
        image = runtime::allocBlock(h.memorySize);
        uint8_t* target = guest::ptr(image, h.memorySize);
        if (!target) return;
        std::copy_n(bytes.data() + layout.programStart, h.programSize, target);
        if (runtime::applyRelocations(bytes.data() + layout.streamStart, layout.streamLength, target,
                                      h.memorySize, image, sandbox::kDataSelector))
            return;
        stack = runtime::allocBlock(64000);
        entry = image + h.entryOffset;
    }
    ~LoadedPart() {
        runtime::freeBlock(image);
        runtime::freeBlock(stack);
    }
};

// Time between the part's first and second gate call, in seconds; negative on failure.
double runTimed(const LoadedPart& part) {
    int calls = 0;
    Clock::time_point begin, end;
    sandbox::Callbacks callbacks{
        [&](const sandbox::GateCall& call, sandbox::GateReply& reply) {
            (++calls == 1 ? begin : end) = Clock::now();
            reply = {call.eax, call.edx};
            return sandbox::GateAction::Resume;
        },
        [] { return false; }};
    sandbox::PartResult r = sandbox::runPart({part.entry, part.stack + 63900}, callbacks);
    if (r.end != sandbox::PartEnd::Returned || calls != 2) return -1;
    return std::chrono::duration<double>(end - begin).count();
}

void asPart(benchmark::State& state, const char* image) {
    guest::init();
    LoadedPart part(std::string(KORVANEL_BINARY_DIR "/bench/") + image);
    if (!part.entry) {
        state.SkipWithError("image not loaded");
        return;
    }
    for (auto _ : state) {
        double seconds = runTimed(part);
        if (seconds < 0) {
            state.SkipWithError("part did not run");
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.SetItemsProcessed(state.iterations() * KERNEL_FRAMES);
}

void native(benchmark::State& state, void (*kernel)(uint16_t*, int32_t)) {
    std::vector<uint16_t> frame(KERNEL_WIDTH * KERNEL_HEIGHT);
    for (auto _ : state) {
        auto begin = Clock::now();
        for (int32_t t = 0; t < KERNEL_FRAMES; ++t) {
            kernel(frame.data(), t);
            benchmark::ClobberMemory();
        }
        benchmark::DoNotOptimize(frame.data());
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - begin).count());
    }
    state.SetItemsProcessed(state.iterations() * KERNEL_FRAMES);
}

void IntegerKernelNative(benchmark::State& s) { native(s, integer_frame); }
void IntegerKernelPart(benchmark::State& s) { asPart(s, "bench_integer_part.img"); }
void IntegerKernelPartSse2(benchmark::State& s) { asPart(s, "bench_integer_part_sse2.img"); }
void X87KernelNative(benchmark::State& s) { native(s, x87_frame); }
void X87KernelPart(benchmark::State& s) { asPart(s, "bench_x87_part.img"); }

BENCHMARK(IntegerKernelNative)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(IntegerKernelPart)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(IntegerKernelPartSse2)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(X87KernelNative)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(X87KernelPart)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
