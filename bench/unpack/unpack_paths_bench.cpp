// Unpacking on its real paths, on real archives (the sample demo, and a few MiB of a
// part's code and full-screen pictures packed by the build):
// - entry_load: the player's own load, unpackEntry into fresh Blocks of the guest window.
//   Each round is a run's loads: a fresh arena, every entry once, each Block freed (its
//   pages punched) as the player frees an item, then the arena.
// - krvtool_unpack: the whole command, one process an entry, writing the entry to a file.
// - memcpy_fresh_block: a memcpy of each entry into a fresh Block, freed again: what the
//   window's first touch costs with no decoding at all.
// Each round of a path is timed beside, interleaved so that the ratios hold on a busy
// machine, both stages on warm host buffers (the figure the host-buffer benchmarks give)
// and a memcpy of each entry into fresh, never touched memory of its size. Bytes of
// finished output a second (GiBps is the path's), and minor page faults a MiB.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/unpack.h"
#include "base/part_memory.h"
#include "platform/guest/guest_memory.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

const std::string kKrvtool = std::string(KORVANEL_BINARY_DIR) + "/tools/krvtool/krvtool";

struct ArchiveCase {
    const char* name;
    std::string path;
};
const ArchiveCase kArchives[] = {
    {"sample", std::string(KORVANEL_BINARY_DIR) + "/demo/sample.krv"},
    {"synthetic", std::string(KORVANEL_BINARY_DIR) + "/bench/unpack_synthetic.krv"},
};

struct Entry {
    int32_t index;
    Bytes stored;
    Bytes unpacked;  // as the host stages give it: the memcpys' source and the check
};

// What the host stages need, touched once so that every round finds them warm.
struct HostBuffers {
    Bytes stage, out;
};

struct Cost {
    double seconds = 0;
    long faults = 0;  // minor: pages the kernel had to find on first touch
};

long minorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

double nowSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Runs one round of an in-process path; false (and nothing added) when it failed.
template <class Round>
bool timed(Cost& into, Round&& round) {
    const long faults = minorFaults();
    const double start = nowSeconds();
    if (!round()) return false;
    into.seconds += nowSeconds() - start;
    into.faults += minorFaults() - faults;
    return true;
}

bool hostDecode(const Entry& e, HostBuffers& host) {
    archive::Decoded first = archive::lzDecode(e.stored.data(), uint32_t(e.stored.size()), host.stage.data(),
                                               uint32_t(host.stage.size()));
    archive::Decoded second = archive::rleDecode(host.stage.data(), first.length, host.out.data(),
                                                 uint32_t(e.unpacked.size()));
    benchmark::ClobberMemory();
    return !first.problem && !second.problem && second.length == e.unpacked.size();
}

// The open archive's packed entries, each decoded once on the host; empty when any is damaged.
std::vector<Entry> readEntries(const std::string& path, HostBuffers& host) {
    std::ifstream file(path, std::ios::binary);
    const Bytes whole((std::istreambuf_iterator<char>(file)), {});
    std::vector<Entry> entries;
    size_t largest = 0;
    for (int32_t i = 1; i < archive::entryCount; ++i) {
        const archive::DirectoryEntry& d = archive::directory[i];
        if (d.storedSize <= 0 || d.unpackedSize <= 0 ||
            size_t(d.offset) + size_t(d.storedSize) > whole.size())
            continue;
        entries.push_back({i, Bytes(whole.begin() + d.offset, whole.begin() + d.offset + d.storedSize),
                           Bytes(size_t(d.unpackedSize))});
        largest = std::max(largest, size_t(d.unpackedSize));
    }
    host.stage.assign(archive::runBufferSize(int32_t(largest)), 0);
    host.out.assign(largest, 0);
    for (Entry& e : entries) {
        if (!hostDecode(e, host)) return {};
        std::memcpy(e.unpacked.data(), host.out.data(), e.unpacked.size());
    }
    return entries;
}

bool hostWarm(const std::vector<Entry>& entries, HostBuffers& host) {
    for (const Entry& e : entries)
        if (!hostDecode(e, host)) return false;
    return true;
}

bool memcpyFresh(const std::vector<Entry>& entries) {
    for (const Entry& e : entries) {
        void* to = mmap(nullptr, e.unpacked.size(), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1,
                        0);
        if (to == MAP_FAILED) return false;
        std::memcpy(to, e.unpacked.data(), e.unpacked.size());
        benchmark::DoNotOptimize(to);
        benchmark::ClobberMemory();
        munmap(to, e.unpacked.size());
    }
    return true;
}

bool memcpyFreshBlock(const std::vector<Entry>& entries) {
    for (const Entry& e : entries) {
        const base::Block block = base::allocBlock(uint32_t(e.unpacked.size()));
        uint8_t* to = block ? guest::ptr(block, uint32_t(e.unpacked.size())) : nullptr;
        if (!to) return false;
        std::memcpy(to, e.unpacked.data(), e.unpacked.size());
        benchmark::ClobberMemory();
        base::freeBlock(block);
    }
    return true;
}

// A run's loads; with check, each Block's bytes are compared with the host's first.
bool entryLoad(const std::vector<Entry>& entries, bool check = false) {
    base::arenaBase = base::allocBlock(uint32_t(base::arenaLimit));
    base::arenaReset();
    bool ok = base::arenaBase != 0;
    for (size_t i = 0; ok && i < entries.size(); ++i) {
        const Entry& e = entries[i];
        const base::Block block = archive::unpackEntry(e.index, archive::UnpackOrder::Data);
        const uint8_t* bytes = block ? guest::ptr(block, uint32_t(e.unpacked.size())) : nullptr;
        ok = bytes && (!check || std::memcmp(bytes, e.unpacked.data(), e.unpacked.size()) == 0);
        base::freeBlock(block);
    }
    base::freeBlock(base::arenaBase);
    base::arenaBase = 0;
    return ok;
}

// `krvtool unpack ARCHIVE INDEX -o out` for every entry, each timed from spawn to exit; the
// faults are the processes' own.
bool krvtoolUnpack(const std::string& archivePath, const std::vector<Entry>& entries, const fs::path& out,
                   Cost& into) {
    for (const Entry& e : entries) {
        const std::string index = std::to_string(e.index), outPath = out.string();
        std::vector<std::string> args = {kKrvtool, "unpack", archivePath, index, "-o", outPath};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const double start = nowSeconds();
        pid_t pid = -1;
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return false;
        into.seconds += nowSeconds() - start;
        into.faults += usage.ru_minflt;
    }
    return true;
}

bool fileHolds(const fs::path& path, const Bytes& bytes) {
    std::ifstream file(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(file)), {}) == bytes;
}

enum class Path { EntryLoad, KrvtoolUnpack, MemcpyFreshBlock };

void UnpackPath(benchmark::State& state, const ArchiveCase& a, Path path) {
    HostBuffers host;
    std::vector<Entry> entries;
    if (guest::init() && archive::openArchive(a.path.c_str())) entries = readEntries(a.path, host);
    char pattern[] = "/tmp/korvanel-unpack-bench-XXXXXX";
    const char* dir = mkdtemp(pattern);
    const fs::path out = fs::path(dir ? dir : "/tmp") / "entry.bin";
    Cost onPath;
    const bool ready = !entries.empty() && dir && entryLoad(entries, true) &&
                       krvtoolUnpack(a.path, {entries.back()}, out, onPath) &&
                       fileHolds(out, entries.back().unpacked);
    if (!ready) state.SkipWithError(("can't unpack " + a.path + " on every path").c_str());
    onPath = {};
    Cost warm, fresh;
    for (auto _ : state) {
        if (!ready) break;
        const double before = onPath.seconds;
        bool ok = path == Path::KrvtoolUnpack ? krvtoolUnpack(a.path, entries, out, onPath)
                  : path == Path::EntryLoad   ? timed(onPath, [&] { return entryLoad(entries); })
                                              : timed(onPath, [&] { return memcpyFreshBlock(entries); });
        ok = ok && timed(warm, [&] { return hostWarm(entries, host); }) &&
             timed(fresh, [&] { return memcpyFresh(entries); });
        if (!ok) {
            state.SkipWithError("a round failed");
            break;
        }
        state.SetIterationTime(onPath.seconds - before);
    }
    if (dir) fs::remove_all(dir);
    archive::closeArchive();
    if (!ready || onPath.seconds <= 0) return;

    size_t size = 0;
    for (const Entry& e : entries) size += e.unpacked.size();
    const double bytes = double(size) * double(state.iterations());
    const double mib = bytes / double(1 << 20);
    auto gibPerSecond = [&](const Cost& c) { return bytes / c.seconds / double(1 << 30); };
    state.SetBytesProcessed(int64_t(bytes));
    state.SetLabel(std::to_string(entries.size()) + " entries, " + std::to_string(size >> 10) + " KiB");
    state.counters["GiBps"] = gibPerSecond(onPath);
    state.counters["host_warm_GiBps"] = gibPerSecond(warm);
    state.counters["memcpy_fresh_GiBps"] = gibPerSecond(fresh);
    state.counters["vs_host_warm"] = warm.seconds / onPath.seconds;
    state.counters["vs_memcpy_fresh"] = fresh.seconds / onPath.seconds;
    state.counters["faults_per_MiB"] = double(onPath.faults) / mib;
    state.counters["memcpy_fresh_faults_per_MiB"] = double(fresh.faults) / mib;
    if (path == Path::KrvtoolUnpack)
        state.counters["ms_per_command"] = 1e3 * onPath.seconds / double(state.iterations() * entries.size());
}

const bool registered = [] {
    const std::pair<const char*, Path> paths[] = {{"entry_load", Path::EntryLoad},
                                                  {"krvtool_unpack", Path::KrvtoolUnpack},
                                                  {"memcpy_fresh_block", Path::MemcpyFreshBlock}};
    for (const ArchiveCase& a : kArchives)
        for (const auto& [name, path] : paths)
            benchmark::RegisterBenchmark((std::string("UnpackPath/") + a.name + "/" + name).c_str(),
                                         UnpackPath, a, path)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
