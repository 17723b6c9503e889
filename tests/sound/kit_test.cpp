// The sound kit: real-time silent play, looping, mixing, suspend and resume, close.
#include <cmath>

#include "platform/backends/backends.h"
#include "sound_fixture.h"

namespace {

using namespace sound_test;
using sound::kit::state;

// SetUp stops at soundStartup, so a test first changes kitConfig, the backend or the environment
// as it needs and then brings the kit up itself.
struct KitTest : KitFixture {};

// Gives 0 when the load fails. The EXPECT records the failure but lets the test run on, with a
// null handle in `module`. A caller that doesn't ask for the module leaves freeing it to
// soundClose.
sound::PlayHandle playFile(const std::string& file, sound::ModuleHandle* module = nullptr) {
    sound::ModuleHandle m = sound::soundLoadModule(modulePath(file).c_str());
    EXPECT_NE(m, nullptr) << file;
    if (module) *module = m;
    return m ? sound::soundPlayModule(m, 1) : 0;
}

// A file that can't be opened reads as no bytes, so a missing module and an empty one fail alike
// here.
TEST_F(KitTest, ModulesArePresent) {
    for (const TestModule& m : kModules)
        EXPECT_FALSE(moduleBytes(m.file).empty())
            << modulePath(m.file) << " is missing: scripts/fetch-test-modules.sh fetches it";
}

// The heard row must be the one an offline render plays at the time elapsed since the start.
TEST_F(KitTest, SilentPlayAdvancesInRealTime) {
    initKit();
    sound::soundStartBackground(70);
    const char* file = kModules[1].file;
    // Needs the kit up, since state.rate is set by then. Five seconds leave room beyond the 0.9 s
    // played: rowSpan can't give an end for the last row in the timeline.
    std::vector<RowStart> rows = rowTimeline(file, state.rate, 5);
    sound::PlayHandle h = playFile(file);
    auto t0 = std::chrono::steady_clock::now();
    for (double wait : {0.4, 0.5}) {
        sleepSeconds(wait);
        // The status is taken somewhere between `before` and `after`, so its row must have begun
        // by `after` and not ended by `before`, give or take 30 ms. Asked at 0.400 to 0.401 s, a
        // row spanning 0.36 to 0.48 passes: 0.36 <= 0.431 and 0.48 >= 0.370.
        double before = secondsSince(t0);
        sound::PlayStatus s = status(h);
        double after = secondsSince(t0);
        auto [start, end] = rowSpan(rows, s.position, s.row);
        // An unknown row gives -1, which would slip through the check on `start` below.
        ASSERT_GE(start, 0) << s.position << "," << s.row;
        EXPECT_LE(start, after + 0.03) << "row " << s.row << " heard before it plays";
        EXPECT_GE(end, before - 0.03) << "row " << s.row << " heard after it ended";
    }
}

TEST_F(KitTest, DeviceOutputThroughDummyDriverAdvances) {
    initKit(false);
    EXPECT_STREQ(state.output->name, "sdl");
    sound::soundStartBackground(70);
    sound::PlayHandle h = playFile(kModules[0].file);
    sleepSeconds(0.6);
    sound::PlayStatus s = status(h);
    // Order and row packed into one number, the order weighing more: order 1 row 0 is 256, order 0
    // row 63 is 63. Above 0 means the song has left its first row.
    EXPECT_GT(s.position * 256 + s.row, 0u);
}

// Why no device could be had is told on stderr; the debug log keeps only the run's lines.
TEST_F(KitTest, InitFailsWithoutDeviceAndSucceedsSilently) {
    // SDL looks the driver up by this name when its audio starts, so it must be set before
    // soundInit. The variable belongs to the whole process, hence the return to "dummy" below for
    // tests that run later. initKit won't do here, as it asserts success.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    sound::soundSetOption(sound::kOptionForceNoSound, 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(sound::soundInit(), 0);
    const std::string told = testing::internal::GetCapturedStderr();
    sound::soundSetOption(sound::kOptionForceNoSound, 1);
    EXPECT_NE(sound::soundInit(), 0);
    EXPECT_STREQ(state.output->name, "silent");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_NE(told.find("korvanel: no sound system: "), std::string::npos) << told;
    EXPECT_EQ(log.text(), "");
}

TEST_F(KitTest, AMissingDeviceFallsBackToTheDefaultAndSaysSoOnStderr) {
    sound::kitConfig.outputDevice = "no such device";
    testing::internal::CaptureStderr();
    initKit(false);
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_STREQ(state.output->name, "sdl");
    EXPECT_EQ(log.text(), "");
    EXPECT_NE(told.find("korvanel: sound device not found, using the default: "), std::string::npos) << told;
}

TEST_F(KitTest, HeadlessPlaysSilentlyWithoutAsking) {
    // Replaces the desktop backend from SetUp, and has to come before the init that picks the
    // output.
    backends::installBackend(backends::headlessBackend);
    initKit(false);
    EXPECT_STREQ(state.output->name, "silent");
    EXPECT_EQ(state.deviceFrames, 0);
}

// The settings hold from the next soundInit on; the device buffer stays small.
TEST_F(KitTest, SettingsTakeEffectAtTheNextInit) {
    initKit(false);
    EXPECT_EQ(state.rate, 44100);
    sound::kitConfig.sampleRate = 22050;
    sound::kitConfig.bufferFrames = 4096;
    // The new settings are in place but the running kit keeps its rate until it is closed and
    // brought up again.
    EXPECT_EQ(state.rate, 44100);
    sound::soundClose();
    initKit(false);
    EXPECT_EQ(state.rate, 22050);
    EXPECT_GT(state.deviceFrames, 0);
    EXPECT_LE(state.deviceFrames, sound::kMaxBufferFrames);
}

// The background player is not started, so only renderSeconds moves the song and the positions
// don't depend on real time.
TEST_F(KitTest, LoopsToTheRestartOrder) {
    initKit();
    for (const TestModule& m : kModules) {
        std::vector<uint8_t> bytes = moduleBytes(m.file);
        openmpt_module* probe = openmpt_module_create_from_memory2(
            bytes.data(), bytes.size(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(probe, nullptr) << m.file;
        double duration = openmpt_module_get_duration_seconds(probe);
        openmpt_module_destroy(probe);

        sound::ModuleHandle module = nullptr;
        sound::PlayHandle h = playFile(m.file, &module);
        // Stops half a second short of the end, then renders across it. renderSeconds rounds up to
        // blocks of 1024 frames: at 44100, 1.0 s becomes 44 blocks or 45056 frames, about 1.02 s.
        renderSeconds(duration - 0.5);
        sound::PlayStatus nearEnd = status(h);
        renderSeconds(1.0);
        sound::PlayStatus after = status(h);
        // Being past the restart order first shows that the equality below comes from a jump back,
        // not from a song that never moved.
        EXPECT_GT(nearEnd.position, uint32_t(m.restartOrder)) << m.file;
        EXPECT_EQ(after.position, uint32_t(m.restartOrder)) << m.file;
        sound::soundStopModule(h);
        sound::soundFreeModule(module);
    }
}

// Two plays are mixed: the output is the sum of each module rendered on its own.
TEST_F(KitTest, TwoPlaysAreMixed) {
    initKit();
    const char* files[] = {kModules[1].file, kModules[2].file};
    const int32_t frames = 4096;
    std::vector<float> expected(size_t(frames) * 2, 0.0f), part(size_t(frames) * 2);
    for (const char* file : files) {
        std::vector<uint8_t> bytes = moduleBytes(file);
        openmpt_module* mod = openmpt_module_create_from_memory2(bytes.data(), bytes.size(), nullptr, nullptr,
                                                                 nullptr, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(mod, nullptr);
        // 128 reads of 32 frames fill the 4096; the offset is doubled because a frame is two
        // floats.
        for (int32_t done = 0; done < frames; done += 32)
            openmpt_module_read_interleaved_float_stereo(mod, state.rate, 32, part.data() + done * 2);
        for (size_t i = 0; i < part.size(); ++i) expected[i] += part[i];
        openmpt_module_destroy(mod);
    }
    // With no background player running, nothing is rendered between the two calls, so both
    // modules start on the first frame of the mix below, as they do in `expected`.
    sound::PlayHandle a = playFile(files[0]);
    sound::PlayHandle b = playFile(files[1]);
    EXPECT_NE(a, b);
    std::vector<float> out(size_t(frames) * 2);
    sound::kit::mix(out.data(), frames, platform::nowNs(), 0);
    double worst = 0, energy = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        worst = std::max(worst, double(std::fabs(out[i] - expected[i])));
        energy += std::fabs(expected[i]);
    }
    // Two silent buffers would match as well, so the expected sum must hold real sound before the
    // difference means anything.
    EXPECT_GT(energy, 1.0);
    EXPECT_LT(worst, 1e-5);
}

TEST_F(KitTest, StereoSeparationZeroIsMono) {
    sound::kitConfig.stereoSeparation = 0;
    initKit();
    playFile(kModules[0].file);
    std::vector<float> out(8192 * 2);
    sound::kit::mix(out.data(), 8192, platform::nowNs(), 0);
    // `side` grows with the difference between left and right, `mid` with their sum. The limit is
    // relative: for a `mid` of 500, `side` must stay under 0.05.
    double side = 0, mid = 0;
    for (size_t i = 0; i < out.size(); i += 2) {
        side += std::fabs(out[i] - out[i + 1]);
        mid += std::fabs(out[i] + out[i + 1]);
    }
    EXPECT_GT(mid, 1.0);
    EXPECT_LT(side, mid * 1e-4);
}

TEST_F(KitTest, SuspendKeepsThePosition) {
    initKit();
    sound::soundStartBackground(70);
    const char* file = kModules[2].file;
    std::vector<RowStart> rows = rowTimeline(file, state.rate, 5);
    sound::PlayHandle h = playFile(file);
    auto t0 = std::chrono::steady_clock::now();
    sleepSeconds(0.6);
    sound::soundSuspend();
    double played = secondsSince(t0);
    sound::PlayStatus held = status(h);
    sleepSeconds(0.6);
    sound::PlayStatus still = status(h);
    EXPECT_EQ(still.position, held.position);
    EXPECT_EQ(still.row, held.row);
    sound::soundResume();
    auto t1 = std::chrono::steady_clock::now();
    sleepSeconds(0.3);
    // Song time is what was played before the suspend plus the time since the resume: about 0.6 +
    // 0.3 = 0.9 s, where the wall clock says 1.5 s.
    double before = played + secondsSince(t1);
    sound::PlayStatus s = status(h);
    double after = played + secondsSince(t1);
    auto [start, end] = rowSpan(rows, s.position, s.row);
    ASSERT_GE(start, 0);
    // It went on from where it stopped: the time inactive is not counted.
    EXPECT_LE(start, after + 0.03);
    EXPECT_GE(end, before - 0.03);
}

TEST_F(KitTest, StartBackgroundAgainKeepsPlaying) {
    initKit();
    sound::soundStartBackground(70);
    sound::PlayHandle h = playFile(kModules[1].file);
    sleepSeconds(0.3);
    sound::PlayStatus first = status(h);
    // Called while the player is already running; the play begun under the first call must still
    // move on.
    sound::soundStartBackground(70);
    sleepSeconds(0.5);
    sound::PlayStatus later = status(h);
    EXPECT_GT(later.position * 256 + later.row, first.position * 256 + first.row);
}

TEST_F(KitTest, StopBackgroundHaltsThePlayer) {
    initKit();
    sound::soundStartBackground(70);
    playFile(kModules[1].file);
    sleepSeconds(0.1);
    sound::soundStopBackground();
    // Taken after the stop, so a player still rendering would raise the count during the sleep.
    uint64_t frames = renderedFrames();
    sleepSeconds(0.1);
    EXPECT_EQ(renderedFrames(), frames);
}

TEST_F(KitTest, CloseStopsEverythingAndInitStartsAfresh) {
    initKit();
    sound::soundStartBackground(70);
    sound::PlayHandle a = playFile(kModules[0].file);
    sound::PlayHandle b = playFile(kModules[3].file);
    sleepSeconds(0.1);
    sound::soundClose();
    EXPECT_TRUE(state.modules.empty());
    // Filled with ones so that the zeros checked below can only come from soundGetStatus, which
    // clears the status even when it returns 0 for a dead handle.
    sound::PlayStatus s{1, 1, 1, 1, 1};
    EXPECT_EQ(sound::soundGetStatus(a, &s), 0);
    EXPECT_EQ(sound::soundGetStatus(b, &s), 0);
    EXPECT_EQ(s.position + s.row, 0u);
    initKit();
    sound::PlayHandle c = playFile(kModules[0].file);
    EXPECT_NE(c, 0);
    EXPECT_EQ(status(c).position, 0u);
}

TEST_F(KitTest, UnknownHandlesAndModulesAreIgnored) {
    initKit();
    sound::soundStopModule(12345);
    // A real address that no load returned: the kit has to recognise its own modules instead of
    // following the pointer.
    sound::soundFreeModule(reinterpret_cast<sound::ModuleHandle>(&state));
    EXPECT_EQ(sound::soundPlayModule(nullptr, 1), 0);
    EXPECT_EQ(sound::soundLoadModule((tmp / "missing").c_str()), nullptr);
    EXPECT_NE(log.text().find("Can't read module file.\n"), std::string::npos);
}

// Loads, stops and frees on this thread while the player renders: a sanitizer build sees
// any call on a module that the lock does not cover.
TEST_F(KitTest, ModuleCallsWhileThePlayerRenders) {
    initKit();
    sound::soundStartBackground(70);
    for (int i = 0; i < 20; ++i) {
        sound::ModuleHandle m = nullptr;
        sound::PlayHandle h = playFile(kModules[i % 4].file, &m);
        sleepSeconds(0.01);
        sound::PlayStatus s{};
        EXPECT_EQ(sound::soundGetStatus(h, &s), 1);
        // Odd rounds stop the play before freeing its module; even rounds free the module while it
        // is still playing, so both ways out meet the running player.
        if (i % 2) sound::soundStopModule(h);
        sound::soundFreeModule(m);
    }
    EXPECT_TRUE(state.modules.empty());
}

}  // namespace
