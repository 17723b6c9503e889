// --record: the real program records a run, and the file is read back with FFmpeg.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "recording.h"
#include "support/files.h"
#include "support/media_file.h"

namespace {

namespace fs = std::filesystem;
using record_test::MediaFile;
using record_test::readMedia;
using record_test::runKorvanel;

// The loudest sample, whatever its sign; an empty track gives 0 and so fails a loudness check just
// as a silent one does.
float peak(const std::vector<float>& sound) {
    float most = 0;
    for (float s : sound) most = std::max(most, std::fabs(s));
    return most;
}

// Lengths are counted from what was decoded, not taken from the container's own duration, so the
// two can be held against each other. A rate of 0 gives a length of 0 instead of a division by
// zero.
double videoSeconds(const MediaFile& m) { return m.fps > 0 ? double(m.frameSums.size()) / m.fps : 0; }
double soundSeconds(const MediaFile& m) { return m.sampleRate ? double(m.sound.size()) / m.sampleRate : 0; }

using testing_support::readFile;

struct Format {
    const char* extension;
    const char* video;
    const char* audio;
};
// Every format test runs over both rows, and the names are compared with the codecs read back from
// the file.
const Format kFormats[] = {{".mkv", "ffv1", "flac"}, {".mp4", "h264", "aac"}};

// AAC pads its last frame and the encoder's start; FLAC is exact.
double soundSlack(const Format& f) { return std::string(f.audio) == "aac" ? 2048.0 / 48000 : 1.0 / 48000; }

// The video holds whole frames, so a length that falls inside a frame is rounded up: 1.05 s at 10
// frames a second is 10.5 frames, the file has 11, and the last row therefore expects 1.1 s. The
// default rate of 60 turns 0.25 s into 15 frames.
TEST(RecordedFile, HoldsTheStreamsSizeAndLengthAskedFor) {
    struct Case {
        std::vector<std::string> options;
        int width, height;
        double fps, seconds;
    } cases[] = {
        {{"--fps", "30", "--size", "320x240", "--max-seconds", "2"}, 320, 240, 30, 2},
        {{"--max-seconds", "0.25"}, 1440, 1080, 60, 0.25},  // the defaults
        {{"--size", "native", "--fps", "25", "--max-seconds", "1"}, 320, 200, 25, 1},
        {{"--size", "400x100", "--fps", "10", "--max-seconds", "1.05"}, 400, 100, 10, 1.1},
    };
    for (const Format& f : kFormats) {
        for (const Case& c : cases) {
            // Names a failing case by its first option's value and its length, such as ".mkv
            // 320x240 2" would not be: the first row reads ".mkv 30 2".
            SCOPED_TRACE(std::string(f.extension) + " " + c.options[1] + " " + c.options.back());
            const std::string path = record_test::scratchPath(std::string("streams") + f.extension);
            std::vector<std::string> args = {"--record", path};
            args.insert(args.end(), c.options.begin(), c.options.end());
            args.push_back(record_test::sampleDemo());
            const auto run = runKorvanel(args);
            ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
            EXPECT_NE(run.stderrText.find("korvanel: recorded"), std::string::npos) << run.stderrText;
            EXPECT_EQ(run.stderrText.find('\r'), std::string::npos) << "a progress line off a terminal";
            const MediaFile m = readMedia(path);
            ASSERT_TRUE(m.opened);
            EXPECT_FALSE(m.decodeErrors);
            EXPECT_EQ(m.videoCodec, f.video);
            EXPECT_EQ(m.audioCodec, f.audio);
            EXPECT_EQ(m.width, c.width);
            EXPECT_EQ(m.height, c.height);
            EXPECT_DOUBLE_EQ(m.fps, c.fps);
            // Rounded, not cut: a product that comes out a hair under a whole number would
            // otherwise lose a frame.
            EXPECT_EQ(int(m.frameSums.size()), int(std::lround(c.seconds * c.fps)));
            // One frame of leeway plus the codec's padding: at 30 frames a second with AAC, about
            // 33 ms + 43 ms.
            EXPECT_NEAR(m.duration, c.seconds, 1.0 / c.fps + soundSlack(f));
            EXPECT_EQ(m.sampleRate, 48000);
            // The tracks must end together, with no leeway for a frame here: for FLAC they may
            // differ by a single sample, for AAC by 2048.
            EXPECT_NEAR(soundSeconds(m), videoSeconds(m), soundSlack(f));
            EXPECT_GT(peak(m.sound), 0.01f) << "the sound track is silent";
        }
    }
}

// Recorded time must not depend on how fast the machine is, so two runs have to agree picture for
// picture and sample for sample, in the lossy format too.
TEST(RecordedFile, TwoRecordingsOfOneRunAreAlike) {
    for (const Format& f : kFormats) {
        SCOPED_TRACE(f.extension);
        MediaFile files[2];
        for (int i = 0; i < 2; ++i) {
            const std::string path = record_test::scratchPath("again" + std::to_string(i) + f.extension);
            const auto run = runKorvanel({"--record", path, "--size", "320x240", "--fps", "30",
                                          "--max-seconds", "6", record_test::sampleDemo()});
            ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
            files[i] = readMedia(path);
        }
        // 6 s at 30 frames a second. Asserted before the comparison, since two unreadable files
        // would also be equal.
        ASSERT_EQ(files[0].frameSums.size(), 180u);
        EXPECT_EQ(files[0].frameSums, files[1].frameSums);
        EXPECT_EQ(files[0].sound, files[1].sound);
        // The title, then the tunnel: not one picture again and again.
        std::vector<uint64_t> distinct = files[0].frameSums;
        // std::unique drops only neighbouring duplicates, so the sums are sorted first; it works
        // on a copy because the order in time is what was compared above.
        std::sort(distinct.begin(), distinct.end());
        EXPECT_GT(std::unique(distinct.begin(), distinct.end()) - distinct.begin(), 30);
    }
}

// The progress text starts with a carriage return and no newline, so each update overwrites the
// last one. With no --fps the rate is 60, which makes 2 s the 120 frames of the summary.
TEST(RecordingProgress, OnATerminalOneLineIsUpdatedInPlaceThenTheSummary) {
    const std::string path = record_test::scratchPath("progress.mkv");
    const auto run = record_test::runKorvanelOnTerminal(
        {"--record", path, "--size", "320x240", "--max-seconds", "2", record_test::sampleDemo()});
    ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
    const std::string& text = run.stderrText;
    const size_t progress = text.find("\rrecording 0:");
    ASSERT_NE(progress, std::string::npos) << text;
    EXPECT_NE(text.find(" frames  "), std::string::npos) << text;
    EXPECT_NE(text.find("x real time  "), std::string::npos) << text;
    EXPECT_NE(text.find(" MB"), std::string::npos) << text;
    const size_t summary = text.find("korvanel: recorded 0:02.0  120 frames");
    ASSERT_NE(summary, std::string::npos) << text;
    EXPECT_LT(progress, summary);
    // The first newline being the last character proves that there is exactly one, the summary's
    // own.
    EXPECT_EQ(text.find('\n'), text.size() - 1) << "more than the one summary line";
}

// Each row is a command line that has to end with status 2 and its message, and leave neither a
// recording nor a log behind. The rows cover the file's name, the rate, the size, the folder, the
// number of archives, and recording options given without --record.
TEST(RecordingOptions, BadOnesAreRefusedBeforeAnythingRuns) {
    const std::string mkv = record_test::scratchPath("refused.mkv");
    const std::string demo = record_test::sampleDemo();
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--record", record_test::scratchPath("refused.avi"), demo}, "must end in .mkv or .mp4"},
        {{"--record", record_test::scratchPath("refused"), demo}, "must end in .mkv or .mp4"},
        {{"--record", mkv, "--fps", "0", demo}, "bad frame rate"},
        {{"--record", mkv, "--fps", "29.97", demo}, "bad frame rate"},
        {{"--record", mkv, "--fps", "1001", demo}, "bad frame rate"},
        {{"--record", mkv, "--size", "640", demo}, "bad picture size"},
        {{"--record", mkv, "--size", "641x480", demo}, "bad picture size"},
        {{"--record", mkv, "--size", "0x0", demo}, "bad picture size"},
        {{"--record", "/proc/version/out.mkv", demo}, "no directory"},
        {{"--record", "/nonexistent-korvanel-dir/out.mkv", demo}, "no directory"},
        // A folder whose permissions would let root in, where no file can be made all the same.
        {{"--record", "/proc/korvanel-out.mkv", demo}, "can't write '/proc/korvanel-out.mkv'"},
        {{"--record", fs::path(mkv).parent_path().string() + "/.mkv/", demo}, ""},
        {{"--record", mkv}, "needs an archive"},
        {{"--record", mkv, demo, demo}, "records one archive"},
        {{demo, "--record"}, "--record needs a file name"},
        {{"--fps", "30", demo}, "are for --record"},
        {{"--size", "native", demo}, "are for --record"},
    };
    for (const Case& c : cases) {
        // Every row has at least two arguments, so only the third needs a check.
        SCOPED_TRACE(c.args[0] + " " + c.args[1] + (c.args.size() > 2 ? " " + c.args[2] : ""));
        // The log is asked for in every case, so that a run which did start would leave a
        // debug.txt for the last check to find.
        std::vector<std::string> args = {"--debug-log"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto run = runKorvanel(args);
        EXPECT_EQ(run.exitStatus, 2) << run.stderrText;
        EXPECT_NE(run.stderrText.find(c.message), std::string::npos) << run.stderrText;
        EXPECT_FALSE(fs::exists(mkv));
        EXPECT_FALSE(fs::exists(fs::path(mkv).parent_path() / "debug.txt")) << "a run started";
    }
}

// The moment of the interruption varies, so no fixed length can be expected. The file is instead
// checked against itself: its stated duration and its sound must both match the frames that can be
// decoded.
TEST(RecordingEnd, CtrlCLeavesAFileReadableToItsEnd) {
    for (const Format& f : kFormats) {
        SCOPED_TRACE(f.extension);
        const std::string path = record_test::scratchPath(std::string("interrupted") + f.extension);
        // Ctrl-C as soon as the file is there: well before the demo's end, however fast.
        const auto run = runKorvanel(
            {"--record", path, "--size", "320x240", "--fps", "30", record_test::sampleDemo()}, path);
        // 130 is the shell's convention for an end by SIGINT: 128 + 2.
        ASSERT_EQ(run.exitStatus, 130) << run.stderrText;
        EXPECT_NE(run.stderrText.find("korvanel: recorded"), std::string::npos) << run.stderrText;
        const MediaFile m = readMedia(path);
        ASSERT_TRUE(m.opened);
        EXPECT_FALSE(m.decodeErrors);
        // Without a frame the lengths below would both be 0 and agree about nothing.
        ASSERT_GT(m.frameSums.size(), 0u);
        EXPECT_LT(videoSeconds(m), 56.0) << "the whole demo was recorded before the signal";
        EXPECT_NEAR(m.duration, videoSeconds(m), 1.0 / 30 + soundSlack(f));
        EXPECT_NEAR(soundSeconds(m), videoSeconds(m), soundSlack(f));
    }
}

// Ctrl-C reaches the terminal's whole foreground group; the part that runs (one that presents
// for ever) must not take it for a crash: its helper is in a group of its own.
TEST(RecordingEnd, CtrlCDuringAPartIsThePlayersToTake) {
    // The archive never ends on its own, so the signal, sent once the file exists, is what ends
    // this run.
    const std::string path = record_test::scratchPath("ctrl-c-in-part.mkv");
    const auto run = runKorvanel({"--record", path, "--size", "160x120",
                                  std::string(KORVANEL_BINARY_DIR) + "/tests/shell/solid_frame.krv"},
                                 path);
    ASSERT_EQ(run.exitStatus, 130) << run.stderrText;
    EXPECT_EQ(run.stderrText.find("part crashed"), std::string::npos) << run.stderrText;
    EXPECT_TRUE(readMedia(path).opened);
}

TEST(RecordingEnd, APartThatCrashesIsLoggedAndTheRecordingGoesOnWithTheScript) {
    const std::string path = record_test::scratchPath("crash.mkv");
    // The log is written to the folder that holds the recording, which stands in for drive C.
    const std::string driveC = fs::path(path).parent_path().string();
    const auto run = runKorvanel(
        {"--record", path, "--size", "160x120", "--debug-log",
         std::string(KORVANEL_BINARY_DIR) + "/tests/hardening/hostile_stack_overflow.krv"});
    // The file is complete all the same; the status tells a script that a part crashed.
    ASSERT_EQ(run.exitStatus, 4) << run.stderrText;
    EXPECT_NE(run.stderrText.find("part crashed"), std::string::npos) << run.stderrText;
    // Two things are looked for in the log: the crash, and a second "Popexe: 0". The first and
    // last places of that text differ only if it occurs at least twice; with none, both searches
    // return npos and the check fails as well.
    const std::string log = readFile(driveC + "/debug.txt");
    EXPECT_NE(log.find("Part crashed: "), std::string::npos) << log;
    // The part after it ran too.
    EXPECT_NE(log.find("Popexe: 0"), log.rfind("Popexe: 0")) << log;
    const MediaFile m = readMedia(path);
    ASSERT_TRUE(m.opened);
    EXPECT_FALSE(m.decodeErrors);
    EXPECT_GE(m.frameSums.size(), 1u);
}

// The sync archive: a module silent until order SYNC_ORDER, row SYNC_ROW, and a part that
// draws white from the moment the music position says that row has come.
struct SyncRecording {
    MediaFile file;
    // -1 means that no white frame, or no sound, was found; the test asserts on these before it
    // uses firstWhite as an index.
    int firstWhite = -1, whiteFrames = 0;
    double soundStart = -1;
};

// Records the sync archive at the given rate and finds the two moments to compare: the index of
// the first white frame, and the time in seconds of the first audible sample. White frames are
// counted over the whole file, not just the first stretch, so the caller can tell whether the
// white has gaps.
SyncRecording recordSync(int fps) {
    SyncRecording r;
    const std::string path = record_test::scratchPath("sync.mkv");
    const auto run = runKorvanel(
        {"--record", path, "--size", "160x120", "--fps", std::to_string(fps), record_test::syncArchive()});
    // EXPECT and not ASSERT: googletest's fatal assertions return without a value, which a
    // function returning a result can't do.
    EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
    r.file = readMedia(path);
    for (size_t i = 0; i < r.file.frameLightness.size(); ++i) {
        const bool white = r.file.frameLightness[i] > 0.9;
        if (white && r.firstWhite < 0) r.firstWhite = int(i);
        r.whiteFrames += white;
    }
    // A threshold of 0.02 passes over near-silence; the first sample beyond it in either direction
    // is the start of the note.
    for (size_t i = 0; i < r.file.sound.size(); ++i)
        if (std::fabs(r.file.sound[i]) > 0.02) {
            r.soundStart = double(i) / r.file.sampleRate;
            break;
        }
    return r;
}

TEST(AvSync, TheFirstWhiteFrameFallsOnTheRowsSound) {
    // Rows counted from the start of the module, times the length of a row. With 16 rows of 60 ms
    // to an order, order 1, row 8 would start at (16 + 8) * 60 = 1440 ms, or 1.44 s.
    const double rowStart = (SYNC_ORDER * SYNC_ROWS_PER_ORDER + SYNC_ROW) * SYNC_ROW_MS / 1000.0;
    for (int fps : {60, 24}) {
        SCOPED_TRACE(fps);
        const SyncRecording r = recordSync(fps);
        ASSERT_FALSE(r.file.decodeErrors);
        // At least one dark frame has to come first, or white from the very start would pass for a
        // reaction to the music. It also keeps the index below valid.
        ASSERT_GE(r.firstWhite, 1);
        ASSERT_GE(r.soundStart, 0) << "the note never sounded";
        EXPECT_NEAR(r.soundStart, rowStart, 0.003) << "the module does not start the note on its row";
        const double whiteAt = r.file.frameTimes[size_t(r.firstWhite)];
        EXPECT_NEAR(whiteAt, double(r.firstWhite) / fps, 0.001);
        // With the narrower bound that follows, white may come at most 5 ms before the sound and
        // at most one frame after it: about 16.7 ms at 60 frames a second, 41.7 ms at 24.
        EXPECT_NEAR(whiteAt, r.soundStart, 1.0 / fps);
        // The part asks a clock step or two after its frame begins.
        EXPECT_GE(whiteAt, r.soundStart - 0.005) << "white before the music got there";
        for (int i = 0; i < r.firstWhite; ++i) EXPECT_LT(r.file.frameLightness[size_t(i)], 0.1) << i;
        // The part draws as fast as it can: each of its 10 white presents is one frame of the
        // video. The run ends a clock step into one frame more, which still shows white.
        EXPECT_EQ(r.whiteFrames, 10 + 1);
        // The white count equals the number of frames from the first white one to the end, so the
        // white holds without a gap until the video stops.
        EXPECT_EQ(r.firstWhite + r.whiteFrames, int(r.file.frameLightness.size()));
    }
}

TEST(AvSync, TheRunLogsAsAHeadlessRunDoes) {
    // The name "x" serves only to find the scratch folder, where both runs write their log.
    const std::string driveC = fs::path(record_test::scratchPath("x")).parent_path().string();
    auto run = runKorvanel({"--run", "--headless", "--debug-log", record_test::syncArchive()});
    ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
    // Read before the second run starts, because that one writes its log to the same path.
    const std::string played = readFile(driveC + "/debug.txt");
    run = runKorvanel({"--record", record_test::scratchPath("log.mkv"), "--size", "160x120", "--debug-log",
                       record_test::syncArchive()});
    ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
    const std::string recorded = readFile(driveC + "/debug.txt");
    // Makes sure that the part was played at all; two empty logs would be equal too.
    EXPECT_NE(played.find("Starting exe playback"), std::string::npos);
    EXPECT_EQ(recorded, played);
}

// The overlay is the screen's: a recording made with it on is the one made without.
TEST(RecordedFile, HoldsNoOverlay) {
    MediaFile files[2];
    for (int i = 0; i < 2; ++i) {
        const std::string path = record_test::scratchPath("overlay" + std::to_string(i) + ".mkv");
        std::vector<std::string> args = {"--record", path, "--size", "native", record_test::syncArchive()};
        // Only the second run gets the option, placed ahead of --record; everything else but the
        // file's name is the same. Matroska files hold ffv1 video, which is lossless, so a panel
        // drawn into the picture would not be blurred away by the encoder.
        if (i == 1) args.insert(args.begin(), "--overlay");
        const auto run = runKorvanel(args);
        ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
        files[i] = readMedia(path);
    }
    // Two files without frames would compare equal, so one is first shown to have some.
    ASSERT_FALSE(files[0].frameSums.empty());
    EXPECT_EQ(files[0].frameSums, files[1].frameSums);
}

}  // namespace
