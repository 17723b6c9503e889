// --run on a real desktop, the real program: it never waits on a box, and a Wayland that
// fails or crashes SDL's start gives way to X11 where there is one, or says why.
#include <map>
#include <optional>

#include "support/run_program.h"
#include "support/weston.h"
#include "xvfb_session.h"

namespace {

using namespace shell_test;
using Env = std::map<std::string, std::optional<std::string>>;

const char kArchive[] = TEST_FIXTURE_DIR "/solid_frame.krv";

// A hung program fails the test instead of hanging it.
testing_support::ProgramResult runPlayer(std::vector<std::string> args, const Env& env) {
    args.insert(args.begin(), {"/usr/bin/timeout", "60", KORVANEL_PROGRAM});
    return testing_support::runProgram(args, env);
}

TEST_F(XvfbSession, RunNeverWaitsOnABox) {
    const std::string bad = (driveC / "bad.krv").string();
    std::ofstream(bad) << "not an archive";
    auto r = runPlayer(
        {"--run", "--drive-c", driveC.string(), bad},
        {{"SDL_VIDEODRIVER", "x11"}, {"HOME", driveC.string()}, {"GSETTINGS_BACKEND", "memory"}});
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("Korvanel Error: Can't open KRV file!\n" + bad + "\nIt is not a .KRV archive"),
              std::string::npos)
        << r.output;
}

// With no sound device ALSA says a dozen lines of its own for one failed open; they belong
// in the debug log, not over the one line on stderr that says what happened.
TEST_F(XvfbSession, AlsasOwnMessagesGoToTheDebugLog) {
    const std::string config = (driveC / "asound.conf").string();
    std::ofstream(config) << "pcm.!default { @func refer name \"pcm.no_such_device\" }\n";
    auto r = runPlayer({"--run", "--debug-log", "--audio-output", "alsa", "--max-seconds", "0.3", "--drive-c",
                        driveC.string(), kArchive},
                       {{"SDL_VIDEODRIVER", "x11"}, {"ALSA_CONFIG_PATH", config}});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output.find("ALSA lib"), std::string::npos) << r.output;
    std::ifstream log(driveC / "debug.txt");
    std::string line, alsa;
    while (std::getline(log, line))
        if (line.rfind("ALSA lib ", 0) == 0) alsa += line + "\n";
    EXPECT_NE(alsa.find("Unable to find definition 'pcm.no_such_device'"), std::string::npos) << alsa;
}

TEST_F(XvfbSession, AWaylandThatFailsGivesWayToX11OrSaysWhy) {
    if (!onPath("weston")) FAIL() << "weston is not installed (scripts/install-deps.sh)";
    // SDL 2.26's Wayland start crashes on a headless weston; other SDLs may take it.
    testing_support::WestonServer headless;
    std::string error;
    ASSERT_TRUE(headless.start("", 800, 600, &error)) << error;
    const Env onHeadless = {{"XDG_RUNTIME_DIR", headless.runtimeDir.string()},
                            {"WAYLAND_DISPLAY", headless.socket}};
    struct Case {
        const char* name;
        Env env;
        bool x11There;     // then it plays, on Wayland or on X11
        std::string says;  // when it fell back or gave up
    } cases[] = {
        {"asked for, with X11 there", {{"SDL_VIDEODRIVER", "wayland"}}, true, "using X11 instead\n"},
        {"the only display",
         {{"SDL_VIDEODRIVER", std::nullopt}, {"DISPLAY", std::nullopt}},
         false,
         "crashed starting on this compositor"},
        {"asked for with no compositor, X11 there",
         {{"SDL_VIDEODRIVER", "wayland"}, {"WAYLAND_DISPLAY", "no-such-compositor"}},
         true,
         "korvanel: Wayland could not be used; using X11 instead\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Env env = onHeadless;
        for (const auto& [name, value] : c.env) env[name] = value;
        auto r = runPlayer({"--run", "--max-seconds", "0.5", "--drive-c", driveC.string(), kArchive}, env);
        ASSERT_NE(r.status, 128 + SIGSEGV) << r.output;
        // Where SDL's Wayland survives its start it plays there and says nothing of it.
        const bool fellBack = r.output.find(c.says) != std::string::npos;
        if (c.x11There) {
            EXPECT_EQ(r.status, 0) << r.output;
        } else if (fellBack) {
            EXPECT_EQ(r.status, 3) << r.output;
            EXPECT_NE(r.output.find("--run has no display to play on"), std::string::npos) << r.output;
        } else {
            EXPECT_EQ(r.status, 0) << r.output;
        }
        if (std::string(c.name).find("no compositor") != std::string::npos) {
            EXPECT_TRUE(fellBack) << r.output;
        }
    }
}

}  // namespace
