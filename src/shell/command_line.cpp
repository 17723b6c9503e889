#include "shell/command_line.h"

#include <getopt.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "base/settings.h"
#include "platform/backends/backends.h"
#include "platform/drive_c.h"
#include "platform/options.h"
#include "runtime/start_at.h"
#include "sound/kit_config.h"

namespace shell {

namespace {

const char kUsage[] =
    "Usage: korvanel [OPTIONS] [ARCHIVE...]\n"
    "Plays a .KRV demo archive. Without --run the settings dialog comes first.\n"
    "\n"
    "  --run                    play the archive once without the settings dialog, then exit\n"
    "  --fullscreen             start with \"Fullscreen DirectDraw\" chosen\n"
    "  --resize-to-fullscreen   full-screen: stretch a smaller frame to fill the display\n"
    "  --run-only-when-active   freeze the demo while another program is active\n"
    "  --double-size            windowed: a 640 x 400 picture instead of 320 x 200\n"
    "  --always-on-top          windowed: keep the window above the others\n"
    "  --debug-log              write the run's debug log to debug.txt on drive C:\n"
    "  --drive-c DIR            the directory that stands for drive C:\n"
    "  --headless               no window and no sound device (for tests and scripts)\n"
    "  --dump-frames DIR        write every presented frame to DIR/NNNNNN.png\n"
    "  --max-frames N           after N presented frames, quit as the Esc key does\n"
    "  --max-seconds S          after S seconds of a run, quit as the Esc key does\n"
    "  --aspect 4:3|square|stretch\n"
    "                           full-screen shape: the 4:3 of a monitor of the time (default),\n"
    "                           square pixels, or the whole screen\n"
    "  --window-scale N         windowed: make the window N times larger (1 to 8)\n"
    "  --pixel-format 565|555   full-screen virtual display layout (default 565)\n"
    "  --modes WxHxD,...        headless: the display modes the adapter reports\n"
    "  --audio-output pulse|alsa|sdl\n"
    "                           the sound output (default: PulseAudio when a server answers,\n"
    "                           else ALSA, else SDL's)\n"
    "  --sound-buffer FRAMES    Sound Setup's buffer size for this launch (64 to 512)\n"
    "  --present-log FILE       write when each frame was presented (for sync measurements)\n"
    "  --start-at ORDER[:ROW]   play from where the music first reaches that position; what\n"
    "                           comes before goes by at once, unseen and unheard\n"
    "  --record FILE            play once, headless, into a video: FILE.mkv lossless (FFV1, FLAC)\n"
    "                           or FILE.mp4 (H.264, AAC); --max-seconds counts recorded time\n"
    "  --fps N                  recording: video frames per second (default 60)\n"
    "  --size WxH|native        recording: picture size (default 1440x1080, shaped by --aspect)\n"
    "  -h, --help               this text\n"
    "  --version                the version\n"
    "\n"
    "Each ARCHIVE is one file; options may come before or after them, and \"--\" ends\n"
    "the options. With several archives --run plays them one after another, and the\n"
    "settings dialog loads the next one each time a run has ended.\n"
    "\n"
    "Exit status with --run: 0 the run ended, 1 the archive could not be opened,\n"
    "2 bad usage, 3 the run could not start (no display: use --headless), 4 the music\n"
    "never reached the --start-at position; with several archives, the highest of their\n"
    "statuses; with --record also 130 for Ctrl-C.\n";

enum Option {
    kRun = 256,
    kFullscreen,
    kResize,
    kOnlyActive,
    kDouble,
    kOnTop,
    kDebugLog,
    kDriveC,
    kHeadless,
    kDumpFrames,
    kMaxFrames,
    kMaxSeconds,
    kAspect,
    kWindowScale,
    kPixelFormat,
    kModes,
    kAudioOutput,
    kSoundBuffer,
    kPresentLog,
    kVersion,
    kRecord,
    kFps,
    kSize,
    kStartAt,
};

const option kOptions[] = {
    {"run", no_argument, nullptr, kRun},
    {"fullscreen", no_argument, nullptr, kFullscreen},
    {"resize-to-fullscreen", no_argument, nullptr, kResize},
    {"run-only-when-active", no_argument, nullptr, kOnlyActive},
    {"double-size", no_argument, nullptr, kDouble},
    {"always-on-top", no_argument, nullptr, kOnTop},
    {"debug-log", no_argument, nullptr, kDebugLog},
    {"drive-c", required_argument, nullptr, kDriveC},
    {"headless", no_argument, nullptr, kHeadless},
    {"dump-frames", required_argument, nullptr, kDumpFrames},
    {"max-frames", required_argument, nullptr, kMaxFrames},
    {"max-seconds", required_argument, nullptr, kMaxSeconds},
    {"aspect", required_argument, nullptr, kAspect},
    {"window-scale", required_argument, nullptr, kWindowScale},
    {"pixel-format", required_argument, nullptr, kPixelFormat},
    {"modes", required_argument, nullptr, kModes},
    {"audio-output", required_argument, nullptr, kAudioOutput},
    {"sound-buffer", required_argument, nullptr, kSoundBuffer},
    {"present-log", required_argument, nullptr, kPresentLog},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, kVersion},
    {"record", required_argument, nullptr, kRecord},
    {"fps", required_argument, nullptr, kFps},
    {"size", required_argument, nullptr, kSize},
    {"start-at", required_argument, nullptr, kStartAt},
    {nullptr, 0, nullptr, 0},
};

// What an option's value is, for the message when it is missing.
const std::pair<int, const char*> kValueNames[] = {
    {kDriveC, "a directory"},
    {kDumpFrames, "a directory"},
    {kMaxFrames, "a frame count"},
    {kMaxSeconds, "a number of seconds"},
    {kAspect, "4:3, square or stretch"},
    {kWindowScale, "a number from 1 to 8"},
    {kPixelFormat, "565 or 555"},
    {kModes, "a mode list, WxHxD,..."},
    {kRecord, "a file name ending in .mkv or .mp4"},
    {kFps, "a frame rate"},
    {kSize, "WxH or native"},
    {kStartAt, "ORDER or ORDER:ROW"},
};

std::string optionName(int code) {
    for (const option& o : kOptions)
        if (o.name && o.val == code) return std::string("--") + o.name;
    return std::string("-") + char(code);
}

bool parseNumber(const char* text, double low, double high, double& out) {
    char* end = nullptr;
    double value = std::strtod(text, &end);
    if (!*text || *end || !(value >= low && value <= high)) return false;
    out = value;
    return true;
}

// ORDER or ORDER:ROW, each a whole 0..255: the two bytes of the music position.
bool parseStartAt(const char* text, runtime::StartAt& out) {
    const std::string s = text;
    const size_t colon = s.find(':');
    double order = 0, row = 0;
    if (!parseNumber(s.substr(0, colon).c_str(), 0, 255, order) || order != int(order)) return false;
    if (colon != std::string::npos &&
        (!parseNumber(s.substr(colon + 1).c_str(), 0, 255, row) || row != int(row)))
        return false;
    out = {true, int32_t(order), int32_t(row)};
    return true;
}

CommandLine refused(const std::string& why) {
    std::fprintf(stderr, "korvanel: %s\n", why.c_str());
    CommandLine result;
    result.exitNow = true;
    result.exitCode = 2;
    return result;
}

// A recording plays once, headless, and counts --max-seconds in recorded time itself.
CommandLine checkRecording(CommandLine result, bool recordOnly, int archives) {
    if (!result.record) {
        if (recordOnly) return refused("--fps and --size are for --record");
        return result;
    }
    if (archives == 0) return refused("--record needs an archive to play");
    if (archives > 1) return refused("--record records one archive into one file");
    std::string why = platform::checkRecordSettings(result.recording);
    if (!why.empty()) return refused(why);
    result.runOnce = true;
    platform::options.headless = true;
    result.recording.maxSeconds = platform::options.maxSeconds;
    result.recording.aspect = platform::options.aspect;
    platform::options.maxSeconds = -1;
    return result;
}

CommandLine usageError(const std::string& message) { return refused(message + "\nTry 'korvanel --help'."); }

CommandLine badUsage(const char* what, const char* value) {
    return usageError(std::string(what) + ": '" + (value ? value : "") + "'");
}

CommandLine missingValue(int code) {
    const char* what = "a value";
    for (const auto& [option, name] : kValueNames)
        if (option == code) what = name;
    return usageError(optionName(code) + " needs " + what);
}

// getopt gives '?' for a word it can't take; optopt says which, when it knows.
CommandLine unknownOption(const char* word) {
    if (optopt >= kRun) return usageError(optionName(optopt) + " takes no value");
    if (optopt > 0) return badUsage("unknown option", ("-" + std::string(1, char(optopt))).c_str());
    return badUsage("unknown option", word);
}

// One archive per word, as the shell split and unquoted them; a double quote that is
// still there is dropped, as on the one-string command line of Windows.
bool addArchive(CommandLine& result, const char* word) {
    std::string path;
    for (const char* p = word; *p; ++p)
        if (*p != '"') path += *p;
    if (path.size() > base::kMaxArchivePath) return false;
    result.archives.push_back(path);
    return true;
}

CommandLine longPath(const char* word) {
    return badUsage(
        ("the path is longer than " + std::to_string(base::kMaxArchivePath) + " characters and can't be used")
            .c_str(),
        word);
}

}  // namespace

CommandLine parseCommandLine(int argc, char** argv) {
    CommandLine result;
    optind = 0;  // 0 also resets getopt's inner state, so the line can be parsed again
    opterr = 0;
    int c;
    bool recordOnly = false;  // --fps or --size came
    // "-": archives come back in their place among the options, whatever POSIXLY_CORRECT
    // says; ":": a missing value is told apart from an unknown option.
    while ((c = getopt_long(argc, argv, "-:h", kOptions, nullptr)) != -1) {
        double number = 0;
        switch (c) {
            case 1:
                if (!addArchive(result, optarg)) return longPath(optarg);
                break;
            case kRun: result.runOnce = true; break;
            case kFullscreen: base::settings.fullscreen = 1; break;
            case kResize: base::settings.resizeToFullscreen = 1; break;
            case kOnlyActive: base::settings.runOnlyWhenActive = 1; break;
            case kDouble: base::settings.doubleSize = 1; break;
            case kOnTop: base::settings.alwaysOnTop = 1; break;
            case kDebugLog: base::settings.saveDebugFile = 1; break;
            case kDriveC: platform::setDriveC(optarg); break;
            case kHeadless: platform::options.headless = true; break;
            case kDumpFrames: platform::options.dumpFramesDir = optarg; break;
            case kMaxFrames:
                if (!parseNumber(optarg, 0, 1e15, number)) return badUsage("bad frame count", optarg);
                platform::options.maxFrames = int64_t(number);
                break;
            case kMaxSeconds:
                if (!parseNumber(optarg, 0, 1e9, number)) return badUsage("bad number of seconds", optarg);
                platform::options.maxSeconds = number;
                break;
            case kAspect:
                if (!std::strcmp(optarg, "4:3"))
                    platform::options.aspect = platform::Aspect::FourThree;
                else if (!std::strcmp(optarg, "square"))
                    platform::options.aspect = platform::Aspect::Square;
                else if (!std::strcmp(optarg, "stretch"))
                    platform::options.aspect = platform::Aspect::Stretch;
                else
                    return badUsage("unknown aspect", optarg);
                break;
            case kWindowScale:
                if (!parseNumber(optarg, 1, 8, number) || number != int(number))
                    return badUsage("bad window scale", optarg);
                platform::options.windowScale = int(number);
                break;
            case kPixelFormat:
                if (!std::strcmp(optarg, "565"))
                    platform::options.pixelFormat555 = false;
                else if (!std::strcmp(optarg, "555"))
                    platform::options.pixelFormat555 = true;
                else
                    return badUsage("unknown pixel format", optarg);
                break;
            case kModes: platform::options.headlessModes = optarg; break;
            case kAudioOutput:
                // The silent output is the headless run's, not a choice for a desktop.
                if (!platform::findAudioOutput(optarg) || !std::strcmp(optarg, "silent"))
                    return badUsage("unknown sound output", optarg);
                platform::options.audioOutput = optarg;
                break;
            case kSoundBuffer:
                if (!parseNumber(optarg, sound::kMinBufferFrames, sound::kMaxBufferFrames, number) ||
                    number != int(number))
                    return badUsage("bad sound buffer size (64 to 512 frames)", optarg);
                result.soundBufferFrames = int32_t(number);
                break;
            case kPresentLog: platform::options.presentLogPath = optarg; break;
            case kRecord:
                result.record = true;
                result.recording.path = optarg;
                break;
            case kFps:
                if (!platform::parseFps(optarg, result.recording.fps))
                    return badUsage("bad frame rate (1 to 1000 frames a second)", optarg);
                recordOnly = true;
                break;
            case kSize:
                if (!platform::parseSize(optarg, result.recording.width, result.recording.height))
                    return badUsage("bad picture size (WxH with even sides, or native)", optarg);
                recordOnly = true;
                break;
            case kStartAt:
                if (!parseStartAt(optarg, runtime::startAt))
                    return badUsage("bad start position (ORDER or ORDER:ROW, each 0 to 255)", optarg);
                break;
            case 'h':
                std::fputs(kUsage, stdout);
                result.exitNow = true;
                return result;
            case kVersion:
                std::printf("korvanel %s\n", KORVANEL_VERSION);
                result.exitNow = true;
                return result;
            case ':': return missingValue(optopt);
            default: return unknownOption(argv[optind - 1]);
        }
    }
    for (int i = optind; i < argc; ++i)  // after "--"
        if (!addArchive(result, argv[i])) return longPath(argv[i]);
    if (result.runOnce && result.archives.empty()) return usageError("--run needs an archive to play");
    base::setArchivePath(result.archives.empty() ? std::string() : result.archives.front());
    return checkRecording(result, recordOnly, int(result.archives.size()));
}

}  // namespace shell
