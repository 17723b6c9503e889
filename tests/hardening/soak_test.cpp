// The soak: one process plays an archive of parts, pictures and music a thousand times,
// headless with silent sound, as the dialog loop would play it again and again. Nothing
// may pile up: resident memory, descriptors, helper processes, temporary module files,
// Blocks of the guest window.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "../../fuzz/harness.h"
#include "base/settings.h"
#include "platform/drive_c.h"
#include "platform/guest/guest_memory.h"
#include "platform/options.h"

namespace {

namespace fs = std::filesystem;

struct Census {
    long rssKiB = 0;
    int fds = 0;
    std::string fdTargets;  // for the message when the count differs
    int children = 0;
    int moduleFiles = 0;
    uint64_t guestBytes = 0;
};

int countEntries(const fs::path& dir, const char* prefix) {
    int n = 0;
    std::error_code ec;
    for (const auto& f : fs::directory_iterator(dir, ec))
        n += f.path().filename().string().rfind(prefix, 0) == 0;
    return n;
}

Census takeCensus() {
    Census c;
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    c.rssKiB = resident * (sysconf(_SC_PAGESIZE) / 1024);
    std::error_code ec;
    for (const auto& fd : fs::directory_iterator("/proc/self/fd", ec)) {
        ++c.fds;
        c.fdTargets += fd.path().filename().string() + " -> " + fs::read_symlink(fd.path(), ec).string() +
                       "\n";
    }
    for (const auto& task : fs::directory_iterator("/proc/self/task", ec)) {
        std::ifstream in(task.path() / "children");
        for (int pid; in >> pid;) ++c.children;
    }
    c.moduleFiles = countEntries(platform::driveCDir(), "KRV");
    if (const char* tmp = std::getenv("TMP")) c.moduleFiles += countEntries(tmp, "KRV");
    c.guestBytes = guest::bytesInUse();
    return c;
}

void expectNothingLeft(const Census& c, const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(c.children, 0);
    EXPECT_EQ(c.moduleFiles, 0);
    EXPECT_EQ(c.guestBytes, 0u);
}

constexpr int kWarmUp = 50;
constexpr int kRuns = 1000;

TEST(Soak, AThousandRunsInOneProcessLeaveNothingBehind) {
    fuzz::setUp();
    std::snprintf(base::archivePath, sizeof base::archivePath, "%s/soak.krv", TEST_FIXTURE_DIR);
    for (int i = 0; i < kWarmUp; ++i) fuzz::playOneRun();
    Census warm = takeCensus();
    expectNothingLeft(warm, "after the warm-up runs");

    // The run really played: every part, picture and module of the script.
    std::string log;
    {
        std::ifstream logFile(platform::driveCPath("debug.txt"));
        log.assign(std::istreambuf_iterator<char>(logFile), std::istreambuf_iterator<char>());
    }
    for (const char* line :
         {"Loading music file: 3", "Loading picture file: 4", "Starting Midas audio playback", "Popexe: 0"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    EXPECT_EQ(log.find("Part crashed"), std::string::npos) << log;

    for (int i = kWarmUp; i < kRuns; ++i) fuzz::playOneRun();
    Census end = takeCensus();
    expectNothingLeft(end, "after all runs");
    EXPECT_EQ(end.fds, warm.fds) << "after the warm-up:\n"
                                 << warm.fdTargets << "at the end:\n"
                                 << end.fdTargets;
    EXPECT_LT(end.rssKiB - warm.rssKiB, 1024) << "resident " << warm.rssKiB << " KiB after " << kWarmUp
                                              << " runs, " << end.rssKiB << " KiB after " << kRuns;
    RecordProperty("rss_kib_after_warm_up", int(warm.rssKiB));
    RecordProperty("rss_kib_at_end", int(end.rssKiB));
}

}  // namespace
