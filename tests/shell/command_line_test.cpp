/*
 * Runs lists of words through the command line parser and checks where each result lands. Some of
 * it is in the returned CommandLine: the archives, the run mode, the sound buffer and whether to
 * exit and with what status. The rest goes to globals: the archive path, the settings, the
 * platform options and the start position. These outlive a call, so tests that depend on an
 * earlier value being absent or kept set it before they parse.
 */
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/settings.h"
#include "platform/options.h"
#include "runtime/start_at.h"

namespace {

// Builds argv as main would get it: the program name first and a null pointer at the end that argc
// doesn't count. The pointers lead into words, which is gone once this returns, so whatever the
// parser keeps must be a copy.
shell::CommandLine parse(std::vector<std::string> words) {
    std::vector<char*> argv;
    static std::string program = "korvanel";
    argv.push_back(program.data());
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    return shell::parseCommandLine(int(argv.size() - 1), argv.data());
}

TEST(ArchivePath, EachWordIsOneArchiveTheFirstInArchivePath) {
    using Words = std::vector<std::string>;
    // Quotes are removed wherever they stand in a word, so a"b"c is abc. An option's value, such
    // as the 2 after --max-seconds, is not an archive. After a lone -- every word is one, even
    // with a dash in front. The limit of 255 characters is for each path without its quotes: 200
    // and 100 pass together, and so does a quoted word of 257.
    struct Case {
        Words words;
        Words archives;
    } cases[] = {
        {{}, {}},
        {{"demo.krv"}, {"demo.krv"}},
        {{"/home/me/my demo.krv"}, {"/home/me/my demo.krv"}},
        {{"\"/home/me/my demo.krv\""}, {"/home/me/my demo.krv"}},
        {{"a\"b\"c"}, {"abc"}},
        {{"two", "names"}, {"two", "names"}},
        {{"--run", "x.krv"}, {"x.krv"}},
        {{"a.krv", "--max-seconds", "2", "b.krv", "--headless"}, {"a.krv", "b.krv"}},
        {{"--", "--run"}, {"--run"}},
        {{"a.krv", "--", "-b.krv", "--headless"}, {"a.krv", "-b.krv", "--headless"}},
        {{std::string(255, 'a')}, {std::string(255, 'a')}},
        {{std::string(200, 'a'), std::string(100, 'b')}, {std::string(200, 'a'), std::string(100, 'b')}},
        {{"\"" + std::string(255, 'q') + "\""}, {std::string(255, 'q')}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words.empty() ? "(none)" : c.words[0]);
        // A path from before must not survive: with no archive given it has to become empty.
        base::setArchivePath("left over");
        auto cl = parse(c.words);
        EXPECT_FALSE(cl.exitNow);
        EXPECT_EQ(cl.archives, c.archives);
        EXPECT_EQ(std::string(base::archivePath), c.archives.empty() ? "" : c.archives[0]);
    }
}

TEST(ArchivePath, APathTooLongForArchivePathIsBadUsageNotCutShort) {
    base::setArchivePath("unchanged");
    testing::internal::CaptureStderr();
    // The second word is one character over the limit. The first is fine, yet it must not be
    // stored either, since bad usage leaves the archive path as it was.
    auto cl = parse({"ok.krv", std::string(256, 'a')});
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(cl.exitNow);
    EXPECT_EQ(cl.exitCode, 2);
    EXPECT_NE(err.find("longer than 255 characters"), std::string::npos) << err;
    EXPECT_STREQ(base::archivePath, "unchanged");
}

TEST(CommandLineOptions, SetTheSettingsFlagsAndStandIns) {
    // Start from the defaults, so that what is checked below can only come from these options.
    base::settings = {};
    platform::options = {};
    auto cl = parse({"--run",
                     "--fullscreen",
                     "--resize-to-fullscreen",
                     "--run-only-when-active",
                     "--double-size",
                     "--always-on-top",
                     "--debug-log",
                     "--headless",
                     "--dump-frames",
                     "/tmp/frames",
                     "--max-frames",
                     "10",
                     "--max-seconds",
                     "2.5",
                     "--aspect",
                     "square",
                     "--window-scale",
                     "3",
                     "--pixel-format",
                     "555",
                     "--modes",
                     "320x200x16",
                     "--audio-output",
                     "alsa",
                     "--sound-buffer",
                     "128",
                     "--present-log",
                     "/tmp/presents",
                     "demo.krv"});
    EXPECT_TRUE(cl.runOnce);
    EXPECT_FALSE(cl.exitNow);
    const base::Settings& s = base::settings;
    // One sum checks all six flags: it is 6 with one from each, and a flag left off makes it
    // smaller.
    EXPECT_EQ(s.fullscreen + s.resizeToFullscreen + s.runOnlyWhenActive + s.doubleSize + s.alwaysOnTop +
                  s.saveDebugFile,
              6);
    EXPECT_TRUE(platform::options.headless);
    EXPECT_EQ(platform::options.dumpFramesDir, "/tmp/frames");
    EXPECT_EQ(platform::options.maxFrames, 10);
    EXPECT_DOUBLE_EQ(platform::options.maxSeconds, 2.5);
    EXPECT_EQ(platform::options.aspect, platform::Aspect::Square);
    EXPECT_EQ(platform::options.windowScale, 3);
    EXPECT_TRUE(platform::options.pixelFormat555);
    EXPECT_EQ(platform::options.headlessModes, "320x200x16");
    EXPECT_EQ(platform::options.audioOutput, "alsa");
    // The buffer size comes back in the result, while the sound output chosen beside it goes to
    // the platform options.
    EXPECT_EQ(cl.soundBufferFrames, 128);
    EXPECT_EQ(platform::options.presentLogPath, "/tmp/presents");
    EXPECT_STREQ(base::archivePath, "demo.krv");
}

// Covers unknown options, missing values, values of the wrong form or out of range, and options
// that can't be combined. Several lie just past a limit: 256 for an order or a row, where 255 is
// still taken, and 0 for the window scale. A start position must be whole: neither side of the
// colon may be empty, and a second colon is refused.
TEST(CommandLineOptions, BadUsageEndsWithStatusTwo) {
    for (std::vector<std::string> words :
         std::vector<std::vector<std::string>>{{"--no-such-option"},
                                               {"--max-frames", "many"},
                                               {"--max-seconds", "-1"},
                                               {"--aspect", "16:9"},
                                               {"--window-scale", "0"},
                                               {"--window-scale", "2.5"},
                                               {"--pixel-format", "888"},
                                               {"--dump-frames"},
                                               {"--audio-output", "oss"},
                                               {"--audio-output", "silent"},
                                               {"--sound-buffer", "32"},
                                               {"--sound-buffer", "1024"},
                                               {"--sound-buffer", "100.5"},
                                               {"--start-at", "256"},
                                               {"--start-at", "1:256"},
                                               {"--start-at", "-1"},
                                               {"--start-at", "1:"},
                                               {"--start-at", ":5"},
                                               {"--start-at", "1:2:3"},
                                               {"--start-at", "1.5"},
                                               {"--start-at", "x"},
                                               {"--start-at"},
                                               {"--watch", "--record", "x.mkv", "a.krv"}}) {
        // Nothing is reset between the cases, so only the returned exit request and status are
        // judged here.
        auto cl = parse(words);
        EXPECT_TRUE(cl.exitNow) << words[0] << " " << (words.size() > 1 ? words[1] : "");
        EXPECT_EQ(cl.exitCode, 2) << words[0];
    }
}

TEST(CommandLineOptions, StartAtTakesAnOrderAndARowThatDefaultsToZero) {
    struct Case {
        const char* value;
        // Without a colon the number is the order and the row is 0, so 6 means 6:0. The pair
        // 255:255 is the highest accepted.
        int32_t order, row;
    } cases[] = {{"6", 6, 0}, {"0", 0, 0}, {"2:16", 2, 16}, {"255:255", 255, 255}, {"0:63", 0, 63}};
    for (const Case& c : cases) {
        // Cleared each time, or the given flag from the case before would hide a value that was
        // not taken.
        runtime::startAt = {};
        auto cl = parse({"--start-at", c.value, "x.krv"});
        ASSERT_FALSE(cl.exitNow) << c.value;
        EXPECT_TRUE(runtime::startAt.given) << c.value;
        EXPECT_EQ(runtime::startAt.order, c.order) << c.value;
        EXPECT_EQ(runtime::startAt.row, c.row) << c.value;
    }
}

// No archive is named here, and that alone is not bad usage.
TEST(CommandLineOptions, EachDesktopSoundOutputIsAccepted) {
    for (const char* name : {"pipewire", "pulse", "alsa", "sdl"}) {
        auto cl = parse({"--audio-output", name});
        EXPECT_FALSE(cl.exitNow) << name;
        EXPECT_EQ(platform::options.audioOutput, name);
    }
}

// These also ask the program to exit, but with status 0 and their text on stdout, unlike bad usage
// with its status 2. The capture has to start before the parse, because the parser itself prints
// the text.
TEST(CommandLineOptions, HelpAndVersionExitWithStatusZero) {
    for (std::string word : {"-h", "--help", "--version"}) {
        testing::internal::CaptureStdout();
        auto cl = parse({word});
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(cl.exitNow);
        EXPECT_EQ(cl.exitCode, 0);
        EXPECT_FALSE(out.empty());
    }
}

}  // namespace
