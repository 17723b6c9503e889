// The SDK's memcpy and memset, which every part built with it calls, against the 32-bit C
// library's on the same buffers in the same 32-bit process (sdk/strings_bench32.c): ns a call
// of each and their ratio, for the sizes parts copy and fill, the destination aligned or not.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "support/run_program.h"

namespace {

void measure(benchmark::State& state, const char* function) {
    const std::string size = std::to_string(state.range(0)), offset = std::to_string(state.range(1));
    double sdk = 0, libc = 0;
    for (auto _ : state) {
        testing_support::ProgramResult r = testing_support::runProgram(
            {SDK_STRINGS_BENCH32, function, size, offset}, {}, testing_support::Capture::StdoutOnly);
        double s = 0, l = 0;
        if (r.status != 0 || std::sscanf(r.output.c_str(), "%lf %lf", &s, &l) != 2) {
            state.SkipWithError("the 32-bit program did not run");
            return;
        }
        sdk += s;
        libc += l;
    }
    double n = double(state.iterations());
    state.counters["sdk_ns"] = sdk / n;
    state.counters["libc_ns"] = libc / n;
    state.counters["sdk/libc_time"] = sdk / libc;
}

void SdkMemcpy(benchmark::State& state) { measure(state, "memcpy"); }
void SdkMemset(benchmark::State& state) { measure(state, "memset"); }

// Sizes 64 B to 4 MiB; the destination 0 or 3 bytes past a 64-byte boundary.
void sizes(benchmark::internal::Benchmark* b) {
    for (int64_t size : {64, 256, 1024, 4096, 16384, 65536, 262144, 1048576, 4194304})
        for (int64_t offset : {0, 3}) b->Args({size, offset});
}

BENCHMARK(SdkMemcpy)->Apply(sizes)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(SdkMemset)->Apply(sizes)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
