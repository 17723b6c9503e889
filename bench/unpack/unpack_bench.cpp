// Both unpacking stages on host buffers, per byte of finished output, against a plain
// memcpy of the same size in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "archive/unpack.h"
#include "pack_stages.h"
#include "unpack/shapes.h"

namespace {

using unpack_shapes::Bytes;
constexpr size_t kSize = 4 << 20;

Bytes incompressible() { return unpack_shapes::incompressible(kSize); }
Bytes compressible() { return unpack_shapes::codeLike(kSize); }
Bytes runs() { return unpack_shapes::pictureLike(kSize); }

// Packs the shape once outside the timed loop, so a round costs only the two decodes: lzDecode
// from the stored bytes into stage, then rleDecode from stage into out.
void unpack(benchmark::State& state, Bytes (*make)()) {
    Bytes data = make();
    PackedEntry p = packEntry(data);
    // Sized by runBufferSize because stage holds the run-length form, which can be longer than the
    // finished bytes.
    Bytes stage(archive::runBufferSize(p.unpackedSize));
    Bytes out(size_t(p.unpackedSize));
    for (auto _ : state) {
        archive::Decoded first = archive::lzDecode(p.stored.data(), uint32_t(p.stored.size()), stage.data(),
                                                   uint32_t(stage.size()));
        // The input ends at first.length, not at stage.size(), as the buffer may have room left
        // over past what the first stage wrote.
        archive::Decoded second = archive::rleDecode(stage.data(), first.length, out.data(),
                                                     uint32_t(out.size()));
        benchmark::DoNotOptimize(second.length);
        benchmark::ClobberMemory();
    }
    // Checked once after the timing, on the bytes the last round left in out.
    if (std::memcmp(out.data(), data.data(), data.size()) != 0) state.SkipWithError("unpacked bytes differ");
    // Counts finished bytes, not stored ones, so the rate compares directly with BM_Memcpy: 10
    // rounds are 40 MiB.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
    state.counters["stored/size"] = double(p.stored.size()) / double(data.size());
}

void BM_UnpackCompressible(benchmark::State& state) { unpack(state, compressible); }
void BM_UnpackIncompressible(benchmark::State& state) { unpack(state, incompressible); }
void BM_UnpackRuns(benchmark::State& state) { unpack(state, runs); }

void BM_Memcpy(benchmark::State& state) {
    // Both vectors are filled here, so their pages are already touched when the timing starts.
    Bytes from = incompressible(), to(kSize);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), kSize);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSize));
}

BENCHMARK(BM_Memcpy);
BENCHMARK(BM_UnpackCompressible);
BENCHMARK(BM_UnpackIncompressible);
BENCHMARK(BM_UnpackRuns);

}  // namespace

BENCHMARK_MAIN();
