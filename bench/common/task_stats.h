#pragma once
// What the kernel counts for a thread or a process: its CPU time and how often it was put
// on a processor, from /proc (schedstat, to the nanosecond; stat's clock ticks where the
// kernel keeps no schedstat).
#include <dirent.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace bench_common {

struct TaskStats {
    std::string name;
    double cpuSeconds = 0;
    long runs = 0;  // times it was put on a processor: about one a wake for a thread that sleeps
};

// dir is "/proc/<pid>" or "/proc/self/task/<tid>"; false when the task is gone.
inline bool readTaskStats(const std::string& dir, TaskStats& out) {
    std::ifstream statFile(dir + "/stat");
    std::string stat((std::istreambuf_iterator<char>(statFile)), {});
    size_t open = stat.find('('), close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos) return false;
    out.name = stat.substr(open + 1, close - open - 1);
    std::ifstream sched(dir + "/schedstat");
    long long runNs = 0, waitNs = 0;
    if (sched >> runNs >> waitNs >> out.runs) {
        out.cpuSeconds = double(runNs) * 1e-9;
        return true;
    }
    // Fields after the name: state is the first; utime and stime the 12th and 13th.
    std::istringstream rest(stat.substr(close + 2));
    std::string field;
    long ticks = 0;
    for (int i = 0; i < 13 && rest >> field; ++i)
        if (i == 11 || i == 12) ticks += std::stol(field);
    out.cpuSeconds = double(ticks) / double(sysconf(_SC_CLK_TCK));
    out.runs = 0;
    return true;
}

// Every thread of this process, by thread id.
inline std::map<int, TaskStats> threadStats() {
    std::map<int, TaskStats> threads;
    DIR* dir = opendir("/proc/self/task");
    if (!dir) return threads;
    while (dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.') continue;
        TaskStats s;
        if (readTaskStats(std::string("/proc/self/task/") + e->d_name, s)) threads[std::stoi(e->d_name)] = s;
    }
    closedir(dir);
    return threads;
}

// The calling thread's CPU time.
inline double threadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

}  // namespace bench_common
