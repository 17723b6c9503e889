// Sound Setup through its headless twin: what the kit's settings offer, and what OK and
// Cancel leave in them.
#include "platform/audio_output.h"
#include "shell/settings_dialog.h"
#include "shell/sound_config_dialog.h"
#include "shell_fixture.h"
#include "sound/kit_config.h"
#include "sound/sound_kit.h"

namespace {

using shell_test::ShellFixture;
namespace hl = headless;

// Calls the sound kit's own entry point, sound::soundConfigDialog(), with the shell's editor
// plugged in behind it, so the path from the kit to the dialog and back into sound::kitConfig is
// covered. Tests queue their clicks and answers before the call, then read the recorded setups and
// the config. Config and editor hook are both process-wide, so set-up renews the first and
// tear-down removes the second.
struct SoundSetup : ShellFixture {
    void SetUp() override {
        ShellFixture::SetUp();
        sound::kitConfig = sound::KitConfig{};
        sound::setConfigEditor(shell::editKitConfig);
    }
    void TearDown() override {
        sound::setConfigEditor(nullptr);
        ShellFixture::TearDown();
    }
};

// Every field differs from the defaults (no device name, 44100, 256, 0, 100), so one that isn't
// carried over fails its comparison.
const win::SoundSetupValues kChosen{"Speakers", 48000, 512, 4, 150};

void expectConfig(const sound::KitConfig& c, const win::SoundSetupValues& v) {
    EXPECT_EQ(c.outputDevice, v.outputDevice);
    EXPECT_EQ(c.sampleRate, v.sampleRate);
    EXPECT_EQ(c.bufferFrames, v.bufferFrames);
    EXPECT_EQ(c.interpolationFilter, v.interpolationFilter);
    EXPECT_EQ(c.stereoSeparation, v.stereoSeparation);
}

TEST_F(SoundSetup, OffersTheKitsChoicesAndStartsFromItsSettings) {
    sound::kitConfig.sampleRate = 32000;
    sound::kitConfig.stereoSeparation = 40;
    EXPECT_EQ(sound::soundConfigDialog(), 0);  // nothing scripted: the user closed it
    auto shown = hl::soundSetupsShown();
    ASSERT_EQ(shown.size(), 1u);
    const auto& [choices, start] = shown[0];
    EXPECT_TRUE(choices.devices.empty());  // the silent output has none
    EXPECT_EQ(choices.sampleRates, sound::kSampleRateChoices);
    EXPECT_EQ(choices.bufferFrames, sound::kBufferFrameChoices);
    ASSERT_EQ(choices.interpolationFilters.size(), sound::kInterpolationChoices.size());
    // The pair is the filter's stored value and its label: the entry at index 3 holds 4, so the
    // value is not the list index.
    EXPECT_EQ(choices.interpolationFilters[3], (std::pair<int32_t, std::string>{4, "Cubic"}));
    expectConfig(sound::kitConfig, start);
}

// A sound server names its sinks for programs ("alsa_output.pci-0000_00_1f.3.analog-stereo")
// and describes them for people: the list shows the description and keeps the name.
TEST_F(SoundSetup, DevicesAreShownByTheirDescriptionAndChosenByTheirName) {
    // Registered by address below, so static storage keeps it alive beyond the test body.
    static platform::AudioOutput listing = platform::silentAudioOutput();
    listing.devices = [] {
        return std::vector<platform::AudioDevice>{
            {"alsa_output.pci-0000_00_1f.3.analog-stereo", "Built-in Audio Analog Stereo"},
            {"bluez_output.00_11_22", "Headphones"}};
    };
    platform::setAudioOutputs(&listing, &listing);
    sound::soundConfigDialog();
    auto shown = hl::soundSetupsShown();
    ASSERT_EQ(shown.size(), 1u);
    using Device = std::pair<std::string, std::string>;
    EXPECT_EQ(
        shown[0].first.devices,
        (std::vector<Device>{{"alsa_output.pci-0000_00_1f.3.analog-stereo", "Built-in Audio Analog Stereo"},
                             {"bluez_output.00_11_22", "Headphones"}}));
}

TEST_F(SoundSetup, OkKeepsTheChosenValuesAndCancelKeepsTheOldOnes) {
    // No value stands for Cancel. It comes first, while the config still holds its defaults, so an
    // unwanted write would show.
    hl::answerSoundSetup(std::nullopt);
    EXPECT_EQ(sound::soundConfigDialog(), 0);
    expectConfig(sound::kitConfig, {"", 44100, 256, 0, 100});
    hl::answerSoundSetup(kChosen);
    EXPECT_EQ(sound::soundConfigDialog(), 1);
    expectConfig(sound::kitConfig, kChosen);
}

TEST_F(SoundSetup, TheSettingsDialogsButtonOpensIt) {
    // The first click opens Sound Setup, the answer closes that with OK, and the last click
    // cancels the settings dialog; the sound values stay all the same.
    hl::click(shell::kIdSoundConfig);
    hl::answerSoundSetup(kChosen);
    hl::click(shell::kIdCancel);
    EXPECT_EQ(shell::runSettingsDialog(nullptr), shell::DialogChoice::Cancel);
    EXPECT_EQ(hl::soundSetupsShown().size(), 1u);
    expectConfig(sound::kitConfig, kChosen);
}

}  // namespace
