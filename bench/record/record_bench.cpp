// Recording speed and memory: `korvanel --record` on the whole sample demo at the default size,
// as a user runs it, and on its first 20 seconds at twice that size; the counters are seconds
// of video made per second of wall-clock time and the recorder's peak resident memory.
#include <benchmark/benchmark.h>

extern "C" {
#include <libavformat/avformat.h>
}
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

// POSIX leaves this declaration to the program; record() passes it on so that the recorder runs in
// the caller's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Length of the finished file as its container reports it, in AV_TIME_BASE units: 20,000,000
// becomes 20 s. A file that can't be opened or has no known duration counts as 0, which lowers the
// speed figure without failing the run.
double recordedSeconds(const std::string& path) {
    AVFormatContext* in = nullptr;
    if (avformat_open_input(&in, path.c_str(), nullptr, nullptr) < 0) return 0;
    double seconds = avformat_find_stream_info(in, nullptr) >= 0 && in->duration > 0
                         ? double(in->duration) / AV_TIME_BASE
                         : 0;
    avformat_close_input(&in);
    return seconds;
}

// peakBytes: the recorder's largest resident memory.
bool record(const std::string& out, const char* size, double& peakBytes) {
    const std::string program = std::string(KORVANEL_BINARY_DIR) + "/src/korvanel";
    std::vector<std::string> words = {program, "--record", out, "--size", size};
    if (std::string(size) != "1440x1080") words.insert(words.end(), {"--max-seconds", "20"});
    words.push_back(std::string(KORVANEL_BINARY_DIR) + "/demo/sample.krv");
    std::vector<char*> argv;
    // argv points into the strings of words, so words must be complete by now: a later insertion
    // could move them and leave these pointers dangling.
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    // The order matters: there is a child to wait for only if the spawn returned 0, and the status
    // means something only once wait4 has returned that child.
    bool ok = spawned == 0 && wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status) &&
              WEXITSTATUS(status) == 0;
    // wait4 reports this child alone, so an earlier, larger recording can't raise the figure.
    // Linux gives ru_maxrss in KiB: 500,000 becomes 512,000,000 bytes.
    peakBytes = double(usage.ru_maxrss) * 1024;
    return ok;
}

void BM_RecordSampleDemo(benchmark::State& state, const char* extension, const char* size) {
    const fs::path out = fs::temp_directory_path() / ("korvanel-record-bench" + std::string(extension));
    double recorded = 0, wall = 0, peak = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!record(out.string(), size, peak)) {
            state.SkipWithError("the recording failed");
            break;
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The clock is read before the file is probed, so recordedSeconds() stays out of the time
        // reported.
        state.SetIterationTime(seconds);
        wall += seconds;
        recorded += recordedSeconds(out.string());
    }
    std::error_code ec;
    state.counters["size_MB"] = double(fs::file_size(out, ec)) / 1e6;
    fs::remove(out, ec);
    // 60 s of video made in 20 s gives 3; wall is still 0 if the first recording failed.
    state.counters["recorded_s_per_wall_s"] = wall > 0 ? recorded / wall : 0;
    state.counters["peak_MB"] = peak / 1e6;
}

// One iteration is one whole recording, and UseManualTime makes the time set in the loop the one
// that counts.
BENCHMARK_CAPTURE(BM_RecordSampleDemo, mkv_ffv1_flac, ".mkv", "1440x1080")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_RecordSampleDemo, mkv_ffv1_flac_2880x2160, ".mkv", "2880x2160")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_RecordSampleDemo, mp4_h264_aac, ".mp4", "1440x1080")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
