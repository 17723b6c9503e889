// What the real program loads for what it does, as the dynamic loader reports it: GTK only
// when a dialog is needed, FFmpeg only for a recording, so that a headless run pays for
// neither.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;
using testing_support::runProgram;

const std::string kProgram = KORVANEL_BINARY_DIR "/src/korvanel";
const std::string kSample = KORVANEL_BINARY_DIR "/demo/sample.krv";

TEST(ToolkitsLoaded, GtkForADialogFfmpegForARecordingNeitherForARun) {
    char pattern[] = "/tmp/korvanel-loaded-XXXXXX";
    const fs::path dir = mkdtemp(pattern);
    const std::string video = (dir / "one.mkv").string();
    struct Case {
        const char* what;
        std::vector<std::string> args;
        bool gtk, ffmpeg;
        std::map<std::string, std::optional<std::string>> env = {};
    };
    const Case cases[] = {
        {"a headless run", {"--run", "--headless", "--max-frames", "1"}, false, false},
        {"a run in a window", {"--run", "--max-frames", "1"}, false, false},
        // The settings dialog, on no display: GTK is loaded, fails to start, and it counts
        // as cancelled.
        {"the settings dialog",
         {},
         true,
         false,
         {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}}},
        {"a recording", {"--record", video, "--size", "native", "--max-seconds", "0.1"}, false, true},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {kProgram, "--drive-c", dir.string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back(kSample);
        std::map<std::string, std::optional<std::string>> env = c.env;
        env["LD_DEBUG"] = "files";
        const testing_support::ProgramResult r = runProgram(args, env);
        EXPECT_EQ(r.status, 0) << c.what << "\n" << r.output;
        EXPECT_EQ(r.output.find("file=libgtk-3.so") != std::string::npos, c.gtk) << c.what;
        EXPECT_EQ(r.output.find("file=libavcodec.so") != std::string::npos, c.ffmpeg) << c.what;
        // Debug information is read only for a report or a debugger.
        EXPECT_EQ(r.output.find("file=libdw.so"), std::string::npos) << c.what;
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
