// Both unpacking stages on host buffers, per byte of finished output, against a plain
// memcpy of the same size in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "archive/unpack.h"
#include "pack_stages.h"

namespace {

using Bytes = std::vector<uint8_t>;
// 4 MiB, the length of the finished output in each benchmark, so the rates compare directly.
constexpr size_t kSize = 4 << 20;

// The fixed seed gives the same bytes on each run, so timings from two builds measure the same
// work.
Bytes incompressible() {
    std::mt19937 rng(1);
    Bytes b(kSize);
    for (uint8_t& x : b) x = uint8_t(rng());
    return b;
}

// Text-like: words from a small vocabulary, as code and data of a demo pack.
Bytes compressible() {
    static const char* words[] = {"mov ",   "eax, ", "[ebx+4] ", "push ", "call ", "frame ",
                                  "pixel ", "\n",    "0x0000 ",  "ret ",  "loop ", "music "};
    std::mt19937 rng(2);
    std::string s;
    while (s.size() < kSize) s += words[rng() % 12];
    // The last word may run past kSize, so the tail is cut to keep the byte count exact.
    s.resize(kSize);
    return {s.begin(), s.end()};
}

// Long zero runs and pixel-like rows, as in a picture.
Bytes runs() {
    std::mt19937 rng(3);
    Bytes b;
    while (b.size() < kSize) {
        size_t len = 16 + rng() % 600;
        // About three runs in four are zeros and the others repeat one random byte. Lengths go
        // from 16 to 615, and eight random bytes then break up the runs.
        b.insert(b.end(), len, uint8_t(rng() % 4 ? 0 : rng()));
        for (int i = 0; i < 8; ++i) b.push_back(uint8_t(rng()));
    }
    b.resize(kSize);
    return b;
}

// Packing and allocation happen once before the timed loop. Both stages reuse the same buffers, so
// only the decoding is measured.
void unpack(benchmark::State& state, Bytes (*make)()) {
    Bytes data = make();
    PackedEntry p = packEntry(data);
    Bytes stage(archive::runBufferSize(p.unpackedSize));
    Bytes out(size_t(p.unpackedSize));
    for (auto _ : state) {
        archive::Decoded first = archive::lzDecode(p.stored.data(), uint32_t(p.stored.size()), stage.data(),
                                                   uint32_t(stage.size()));
        // The second stage reads first.length bytes, what the first stage reports, and not the
        // whole of the stage buffer.
        archive::Decoded second = archive::rleDecode(stage.data(), first.length, out.data(),
                                                     uint32_t(out.size()));
        benchmark::DoNotOptimize(second.length);
        benchmark::ClobberMemory();
    }
    // Checked after the loop so that the comparison costs no measured time; it sees the output of
    // the last iteration.
    if (std::memcmp(out.data(), data.data(), data.size()) != 0) state.SkipWithError("unpacked bytes differ");
    // Counts finished bytes, not stored ones, which is what makes the rate comparable with
    // BM_Memcpy.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
    state.counters["stored/size"] = double(p.stored.size()) / double(data.size());
}

void BM_UnpackCompressible(benchmark::State& state) { unpack(state, compressible); }
void BM_UnpackIncompressible(benchmark::State& state) { unpack(state, incompressible); }
void BM_UnpackRuns(benchmark::State& state) { unpack(state, runs); }

void BM_Memcpy(benchmark::State& state) {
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
