// The bundled sample demo, played headless from start to end as `make run` plays it.
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/png_file.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using testing_support::Png;
using testing_support::readPng;

const std::string kBuild = KORVANEL_BINARY_DIR;

using testing_support::readFile;

// The log text each script line of the manifest must leave, in the order of the script.
std::vector<std::string> expectedLog(const std::string& manifest) {
    std::vector<std::string> expected;
    std::vector<std::string> stack;  // kinds of the items loaded and not yet popped
    std::istringstream lines(manifest);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line.substr(0, line.find('#')));
        std::string op, a, b;
        words >> op >> a >> b;
        if (op == "music") {
            expected.push_back("Loading music file: " + a + "\n");
        } else if (op == "exe" || op == "picture") {
            expected.push_back(std::string(op == "exe" ? "Loading exe: " : "Loading picture file: ") + a +
                               "\n");
            stack.push_back(op);
        } else if (op == "pop" && !stack.empty()) {
            const std::string kind = stack.back();
            stack.pop_back();
            if (kind == "exe") {
                expected.push_back("Popexe: " + std::to_string(stack.size()) + "\n");
                expected.push_back("Starting at: ");
            } else {
                expected.push_back("Initialising screen...\n");
            }
        } else if (op == "wait") {
            expected.push_back("Waiting for pos " + a + " and row " + b + "...");
        }
    }
    return expected;
}

int runPlayer(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Share of pixels where some channel of a and b differs by more than `by`.
double differing(const Png& a, const Png& b, int by) {
    if (a.rgb.size() != b.rgb.size() || a.rgb.empty()) return 1.0;
    size_t count = 0;
    for (size_t i = 0; i < a.rgb.size(); i += 3) {
        bool differs = false;
        for (size_t c = 0; c < 3; ++c) differs = differs || std::abs(a.rgb[i + c] - b.rgb[i + c]) > by;
        count += differs;
    }
    return double(count) / double(a.rgb.size() / 3);
}

double meanDifference(const Png& a, const Png& b) {
    if (a.rgb.size() != b.rgb.size() || a.rgb.empty()) return 255.0;
    double sum = 0;
    for (size_t i = 0; i < a.rgb.size(); ++i) sum += std::abs(a.rgb[i] - b.rgb[i]);
    return sum / double(a.rgb.size());
}

std::string frameName(size_t index) {
    char name[32];
    std::snprintf(name, sizeof name, "%06zu.png", index);
    return name;
}

class SampleDemo : public testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        char pattern[] = "/tmp/korvanel-demo-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        fs::create_directories(dir / "c");
        fs::create_directories(dir / "frames");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

TEST_F(SampleDemo, PlaysFromStartToEnd) {
    ASSERT_EQ(runPlayer({kBuild + "/src/korvanel", "--run", "--headless", "--debug-log", "--drive-c",
                         (dir / "c").string(), "--dump-frames", (dir / "frames").string(),
                         kBuild + "/demo/sample.krv"}),
              0);

    // Every item loaded, run or shown, and every wait, in the order of the script.
    const std::string log = readFile(dir / "c" / "debug.txt");
    const std::vector<std::string> expected = expectedLog(
        readFile(std::string(KORVANEL_SOURCE_DIR) + "/demo/sample.manifest"));
    ASSERT_GE(expected.size(), 20u);
    size_t at = 0;
    for (const std::string& text : expected) {
        const size_t found = log.find(text, at);
        ASSERT_NE(found, std::string::npos) << "missing, or out of order: \"" << text << "\"\n" << log;
        at = found + text.size();
    }
    for (const char* trouble :
         {"Part crashed", "Part aborted", "Bad exe", "To much mem", "frame dropped", "skipped"})
        EXPECT_EQ(log.find(trouble), std::string::npos) << trouble << "\n" << log;

    // The parts pace themselves at one frame a clock period of 14 ms and end at music
    // positions: the tunnel runs 96 rows of the tune, the torus 112, the rays 128, at
    // 120 ms a row, and the finale 64 rows of the jingle at 6 * 2.5 / 140 s; each picture
    // is one frame more.
    const double seconds = (96 + 112 + 128) * 0.120 + 64 * 6 * 2.5 / 140;
    const double expectedFrames = 3 + seconds / 0.014;
    size_t frames = 0;
    for (const auto& e : fs::directory_iterator(dir / "frames")) frames += e.path().extension() == ".png";
    EXPECT_GE(double(frames), expectedFrames * 0.8);
    EXPECT_LE(double(frames), expectedFrames * 1.03);
    ASSERT_GT(frames, 10u);

    // The title comes first and the end picture last, as painted.
    const Png first = readPng((dir / "frames" / frameName(0)).string());
    const Png last = readPng((dir / "frames" / frameName(frames - 1)).string());
    EXPECT_LT(meanDifference(first, readPng(kBuild + "/demo/title.png")), 6.0);
    EXPECT_LT(meanDifference(last, readPng(kBuild + "/demo/end.png")), 6.0);

    // Moments inside the four parts: none black, all different from each other.
    std::vector<Png> moments = {first};
    for (double share : {0.2, 0.45, 0.7, 0.9})
        moments.push_back(readPng((dir / "frames" / frameName(size_t(share * double(frames)))).string()));
    moments.push_back(last);
    const Png black{320, 200, std::vector<uint8_t>(320 * 200 * 3, 0)};
    for (size_t i = 0; i < moments.size(); ++i) {
        ASSERT_EQ(moments[i].width, 320) << i;
        ASSERT_EQ(moments[i].height, 200) << i;
        EXPECT_GT(differing(moments[i], black, 24), 0.3) << "moment " << i << " is nearly black";
        for (size_t j = 0; j < i; ++j)
            EXPECT_GT(differing(moments[i], moments[j], 24), 0.2) << i << " and " << j;
    }
}

}  // namespace
