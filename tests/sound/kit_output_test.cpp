// The kit over the audio output stand-in: what it asks the output for, and how the frames
// and wake times the output reports become the position that is heard.
#include "platform/backends/backends.h"
#include "sound_fixture.h"

namespace {

using namespace sound_test;
using sound::kit::state;

struct Recorded {
    platform::AudioRequest request{};
    platform::AudioOpened answer;
    bool opens = true;
    int resumes = 0, pauses = 0, closes = 0, releases = 0;
    int32_t wakeMs = 0;
};
Recorded out;

int64_t nowValue = 0;
int64_t fakeNow() { return nowValue; }
const platform::Clock fakeClock{fakeNow};

const platform::AudioOutput recordingOutput{
    "recording",
    [](const platform::AudioRequest& r, platform::AudioOpened* o) {
        out.request = r;
        *o = out.answer;
        return out.opens;
    },
    [](int32_t wakeMs) {
        ++out.resumes;
        out.wakeMs = wakeMs;
    },
    [] { ++out.pauses; },
    [] { ++out.closes; },
    [] { ++out.releases; },
    [] {
        return std::vector<platform::AudioDevice>{{"Speakers", "Built-in Speakers"}};
    }};

struct KitOutput : KitFixture {
    void SetUp() override {
        KitFixture::SetUp();
        out = Recorded{};
        out.answer.rate = 48000;
        out.answer.bufferFrames = 480;
        out.answer.latencyFrames = 256;
        backends::Backend backend = backends::headlessBackend;
        backend.audio = &recordingOutput;
        backend.clock = &fakeClock;
        backends::installBackend(backend);
        nowValue = 1'000'000'000;
    }
    void TearDown() override {
        KitFixture::TearDown();
        platform::setClock(nullptr);
    }
};

TEST_F(KitOutput, OpensWithTheSettingsAndDrivesTheOutputThroughItsLife) {
    sound::kitConfig.outputDevice = "Speakers";
    sound::kitConfig.sampleRate = 32000;
    sound::kitConfig.bufferFrames = 4096;  // more than the kit lets a device buffer hold
    initKit(false);
    EXPECT_EQ(out.request.device, "Speakers");
    EXPECT_EQ(out.request.rate, 32000);
    EXPECT_EQ(out.request.bufferFrames, sound::kMaxBufferFrames);
    EXPECT_EQ(state.rate, 48000);  // what the device gave wins
    EXPECT_EQ(state.deviceFrames, 480);
    ASSERT_EQ(sound::listOutputDevices().size(), 1u);
    EXPECT_EQ(sound::listOutputDevices()[0].name, "Speakers");

    sound::soundStartBackground(70);
    EXPECT_EQ(out.resumes, 1);
    EXPECT_EQ(out.wakeMs, 7);
    sound::soundStopBackground();
    EXPECT_EQ(out.pauses, 1);
    sound::soundClose();
    sound::soundReady = false;
    EXPECT_EQ(out.closes, 1);
    EXPECT_EQ(out.releases, 1);
}

// The frame heard is the first frame of the last render, moved on by the time since its
// wake, less what the output said it held in front of that render; it stops at the end of
// what was rendered, and never goes back.
TEST_F(KitOutput, TheHeardFrameFollowsTheWakeTimesAndWhatTheOutputHolds) {
    initKit(false);
    std::vector<float> buf(480 * 2);
    const int64_t wake = nowValue;  // 48 frames a millisecond
    out.request.render(buf.data(), 480, wake, 256);
    const struct {
        int64_t sinceWakeNs;
        uint64_t heard;
    } steps[] = {{0, 0}, {5'000'000, 0}, {10'000'000, 480 - 256}, {12'000'000, 576 - 256}};
    for (const auto& s : steps) {
        nowValue = wake + s.sinceWakeNs;
        EXPECT_EQ(sound::kit::heardFrame(), s.heard) << s.sinceWakeNs << " ns after the wake";
    }
    out.request.render(buf.data(), 480, wake + 12'000'000, 256);
    nowValue = wake + 15'000'000;
    EXPECT_EQ(sound::kit::heardFrame(), 480u + 144u - 256u);

    // A sound server that tells its latency for every buffer: what it says now counts.
    out.request.render(buf.data(), 480, wake + 20'000'000, 100);
    nowValue = wake + 21'000'000;
    EXPECT_EQ(sound::kit::heardFrame(), 960u + 48u - 100u);
    // It may say more than before: the position stands still instead of going back.
    out.request.render(buf.data(), 480, wake + 22'000'000, 1000);
    nowValue = wake + 23'000'000;
    EXPECT_EQ(sound::kit::heardFrame(), 960u + 48u - 100u);
    // With no wake since, it plays on through what was rendered, and no further.
    nowValue = wake + 60'000'000;
    EXPECT_EQ(sound::kit::heardFrame(), 1440u + 480u);
}

// After a pause, the next sound is the next frame rendered: until it is, nothing past the
// frames rendered before the pause is heard, however long the new output takes.
TEST_F(KitOutput, AfterAResumeNothingUnrenderedIsHeard) {
    initKit(false);
    std::vector<float> buf(480 * 2);
    out.request.render(buf.data(), 480, nowValue, 256);
    out.request.render(buf.data(), 480, nowValue + 10'000'000, 256);
    sound::soundSuspend();
    nowValue += 1'000'000'000;
    sound::soundResume();
    for (int64_t ms : {0, 3, 6, 100}) {
        nowValue += ms * 1'000'000;
        EXPECT_LE(sound::kit::heardFrame(), state.renderedFrames) << ms << " ms on";
    }
}

TEST_F(KitOutput, OptionThirteenPlaysOnTheSilentOutputInstead) {
    initKit(true);
    EXPECT_STREQ(state.output->name, "silent");
    EXPECT_EQ(out.request.render, nullptr);
}

// Why is told on stderr; the debug log keeps only the run's own lines around the kit's start.
TEST_F(KitOutput, WhatTheOutputReportsIsToldOnStderrAndNotLogged) {
    const struct {
        const char* name;
        bool opens, outputStarted;
        const char *error, *deviceMissing, *log, *told;
    } cases[] = {
        {"named device gone", true, true, "", "gone", "",
         "korvanel: sound device not found, using the default: gone\n"},
        {"device busy", false, true, "busy", "", "", "korvanel: no sound output: busy\n"},
        {"no sound system", false, false, "no driver", "", "", "korvanel: no sound system: no driver\n"},
    };
    for (const auto& c : cases) {
        out.opens = c.opens;
        out.answer.outputStarted = c.outputStarted;
        out.answer.error = c.error;
        out.answer.deviceMissing = c.deviceMissing;
        const size_t logged = log.text().size();
        sound::soundSetOption(sound::kOptionForceNoSound, 0);
        testing::internal::CaptureStderr();
        EXPECT_EQ(sound::soundInit() != 0, c.opens) << c.name;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.told) << c.name;
        EXPECT_EQ(log.text().substr(logged), c.log) << c.name;
        sound::soundClose();
    }
}

}  // namespace
