// CpuShare: the program's processor time over a wait of several seconds, in percent of one
// core, with the time of a run of one second taken off so that start-up does not count.
// Three waits: for a music position far off while a module plays, for one with no music,
// and the interpreter parked on an unknown operation until the run's time is up.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::string kKrvtool = std::string(KORVANEL_BINARY_DIR) + "/tools/krvtool/krvtool";
const std::string kProgram = std::string(KORVANEL_BINARY_DIR) + "/src/korvanel";
constexpr double kWaitSeconds = 5;

struct Wait {
    const char* name;
    const char* script;
};
const Wait kWaits[] = {
    {"MusicFarOff", "music 1\nwait 127 0\n"},
    {"NoMusic", "wait 5 0\n"},
    {"UnknownOperation", "bytes 6\n"},
};

// Runs the program and gives its processor seconds, user and system.
double cpuSeconds(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

std::string archiveFor(const fs::path& dir, const Wait& w) {
    const fs::path manifest = dir / (std::string(w.name) + ".txt");
    const fs::path archive = dir / (std::string(w.name) + ".krv");
    std::ofstream(manifest) << "title Wait\nentry 1 module " << KORVANEL_TEST_MODULES_DIR
                            << "/high-score.mod\n"
                            << w.script;
    const std::string cmd = kKrvtool + " pack " + manifest.string() + " -o " + archive.string();
    return std::system(cmd.c_str()) == 0 ? archive.string() : "";
}

void CpuShare(benchmark::State& state, const Wait& w) {
    char pattern[] = "/tmp/korvanel-wait-bench-XXXXXX";
    const fs::path dir = mkdtemp(pattern);
    const std::string archive = archiveFor(dir, w);
    auto run = [&](double seconds) {
        return cpuSeconds(
            {kProgram, "--run", "--headless", "--max-seconds", std::to_string(seconds), archive});
    };
    double share = 0;
    for (auto _ : state) {
        const double start = run(1), whole = run(1 + kWaitSeconds);
        if (archive.empty() || start < 0 || whole < 0) {
            state.SkipWithError("the program did not run");
            break;
        }
        share = 100 * (whole - start) / kWaitSeconds;
    }
    state.counters["cpu_percent"] = share;
    fs::remove_all(dir);
}

}  // namespace

int main(int argc, char** argv) {
    for (const Wait& w : kWaits)
        benchmark::RegisterBenchmark((std::string("CpuShare/") + w.name).c_str(), CpuShare, w)
            ->Iterations(1)
            ->Unit(benchmark::kSecond)
            ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
