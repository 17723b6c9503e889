/*
 * Holds the table behind the command line, one row per option, and the small parsers its rows
 * share. A row's take function receives the option's value, checks it and stores it, either in the
 * ParsedLine it is handed or straight in globals such as base::settings and platform::options;
 * returning false refuses the value. The number and position parsers write their output only once
 * the whole text has passed, so a refused value leaves the earlier setting as it was. main parses
 * the line before it restores the remembered settings, so what is stored here has to survive that
 * later step.
 */
#include "shell/command_line_options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/settings.h"
#include "platform/backends/backends.h"
#include "platform/drive_c.h"
#include "platform/options.h"
#include "platform/overlay.h"
#include "runtime/profile.h"
#include "runtime/start_at.h"
#include "shell/watch.h"
#include "sound/kit_config.h"

namespace shell {

namespace {

bool parseNumber(const char* text, double low, double high, double& out) {
    char* end = nullptr;
    double value = std::strtod(text, &end);
    // An empty text is caught by *text, and trailing characters by *end: for "12x" strtod stops at
    // the x. The range includes both ends and is tested in the negative, so that NaN, for which
    // both comparisons are false, is refused too.
    if (!*text || *end || !(value >= low && value <= high)) return false;
    out = value;
    return true;
}

bool parseWhole(const char* text, double low, double high, int& out) {
    double number = 0;
    // Whole by value, not by spelling: "8.0" and "1e2" pass as 8 and 100, "2.5" doesn't. The range
    // check has to come first, and low and high must lie within int, because converting a double
    // outside int's range is undefined.
    if (!parseNumber(text, low, high, number) || number != int(number)) return false;
    out = int(number);
    return true;
}

// The flags of the settings dialog, each set by an option of its own.
template <int32_t base::Settings::*flag>
bool setFlag(ParsedLine&, const char*) {
    // An option can only turn its flag on. restoreRemembered later ORs the remembered flags into
    // base::settings, so a 1 set here stays, and a flag not given here may still come from the
    // file.
    base::settings.*flag = 1;
    return true;
}

// The member is a template argument, so each path option gets a plain function that fits the take
// pointer, with nothing to capture. The text is copied into the string, and a second call replaces
// the first value.
template <std::string platform::Options::*path>
bool setPath(ParsedLine&, const char* value) {
    platform::options.*path = value;
    return true;
}

// ORDER or ORDER:ROW, each a whole 0..255: the two bytes of the music position.
bool parseStartAt(const char* text, runtime::StartAt& out) {
    const std::string s = text;
    const size_t colon = s.find(':');
    int order = 0, row = 0;
    // Without a colon, substr(0, npos) is the whole text and the row stays 0: "12" gives order 12,
    // row 0, and "12:34" gives 12 and 34. "12:" is refused because the row's text is empty, and
    // "1:2:3" because parseWhole stops at the second colon.
    if (!parseWhole(s.substr(0, colon).c_str(), 0, 255, order)) return false;
    if (colon != std::string::npos && !parseWhole(s.substr(colon + 1).c_str(), 0, 255, row)) return false;
    // Reached only when both numbers have passed, so a bad row doesn't leave a new order behind.
    out = {true, order, row};
    return true;
}

// take is a plain function pointer, so the lambdas here can't capture; all they change is reached
// through ParsedLine or a global. A row with no valueLabel takes no value, and its take ignores
// the second argument. Some short rows return the assignment itself, whose value is true and so
// means accepted.
const CommandLineOption kOptions[] = {
    {.name = "run",
     .help = "play the archive once without the settings dialog, then exit",
     .take =
         [](ParsedLine& p, const char*) {
             // main reads this twice: it skips restoreRemembered, so the run starts from the
             // defaults and the command line, and it calls runOnce in place of dialogLoop.
             p.result.runOnce = true;
             return true;
         }},
    {.name = "fullscreen",
     .help = "start with \"Fullscreen DirectDraw\" chosen",
     .take = setFlag<&base::Settings::fullscreen>},
    {.name = "resize-to-fullscreen",
     .help = "full-screen: stretch a smaller frame to fill the display",
     .take = setFlag<&base::Settings::resizeToFullscreen>},
    {.name = "run-only-when-active",
     .help = "freeze the demo while another program is active",
     .take = setFlag<&base::Settings::runOnlyWhenActive>},
    {.name = "double-size",
     .help = "windowed: a 640 x 400 picture instead of 320 x 200",
     .take = setFlag<&base::Settings::doubleSize>},
    {.name = "always-on-top",
     .help = "windowed: keep the window above the others",
     .take = setFlag<&base::Settings::alwaysOnTop>},
    {.name = "debug-log",
     .help = "write the run's debug log to debug.txt on drive C:",
     .take = setFlag<&base::Settings::saveDebugFile>},
    {.name = "drive-c",
     .valueLabel = "DIR",
     .valueNeeded = "a directory",
     .help = "the directory that stands for drive C:",
     .take =
         [](ParsedLine&, const char* value) {
             platform::setDriveC(value);
             return true;
         }},
    {.name = "headless",
     .help = "no window and no sound device (for tests and scripts)",
     .take =
         [](ParsedLine&, const char*) {
             platform::options.headless = true;
             return true;
         }},
    {.name = "dump-frames",
     .valueLabel = "DIR",
     .valueNeeded = "a directory",
     .help = "write every presented frame to DIR/NNNNNN.png",
     .take = setPath<&platform::Options::dumpFramesDir>},
    {.name = "max-frames",
     .valueLabel = "N",
     .valueNeeded = "a frame count",
     .help = "after N presented frames, quit as the Esc key does",
     .refusal = "bad frame count",
     .take =
         [](ParsedLine&, const char* value) {
             double number = 0;
             // Parsed as a double because the limit is beyond int. A double holds every whole
             // number up to 2^53, about 9e15, so no count up to 1e15 is rounded, and the cast to
             // int64_t below can't overflow.
             if (!parseNumber(value, 0, 1e15, number)) return false;
             platform::options.maxFrames = int64_t(number);
             return true;
         }},
    {.name = "max-seconds",
     .valueLabel = "S",
     .valueNeeded = "a number of seconds",
     .help = "after S seconds of a run, quit as the Esc key does",
     .refusal = "bad number of seconds",
     .take = [](ParsedLine&,
                const char* value) { return parseNumber(value, 0, 1e9, platform::options.maxSeconds); }},
    {.name = "aspect",
     .valueLabel = "4:3|square|stretch",
     .valueNeeded = "4:3, square or stretch",
     .help = "full-screen shape: the 4:3 of a monitor of the time (default),\n"
             "square pixels, or the whole screen",
     .refusal = "unknown aspect",
     .take =
         [](ParsedLine&, const char* value) {
             using platform::Aspect;
             // The names are compared exactly, case included. A value that matches none falls out
             // of the loop and is refused, with the aspect unchanged.
             for (auto [name, aspect] :
                  {std::pair{"4:3", Aspect::FourThree}, std::pair{"square", Aspect::Square},
                   std::pair{"stretch", Aspect::Stretch}})
                 if (!std::strcmp(value, name)) {
                     platform::options.aspect = aspect;
                     return true;
                 }
             return false;
         }},
    {.name = "window-scale",
     .valueLabel = "N",
     .valueNeeded = "a number from 1 to 8",
     .help = "windowed: make the window N times larger (1 to 8; by default the\n"
             "largest that keeps it within half the screen's height)",
     .refusal = "bad window scale (a whole number from 1 to 8)",
     .take = [](ParsedLine&,
                const char* value) { return parseWhole(value, 1, 8, platform::options.windowScale); }},
    {.name = "pixel-format",
     .valueLabel = "565|555",
     .valueNeeded = "565 or 555",
     .help = "full-screen virtual display layout (default 565)",
     .refusal = "unknown pixel format",
     .take =
         [](ParsedLine&, const char* value) {
             // strcmp gives nonzero for a difference, so this refuses only a text that differs
             // from both names.
             if (std::strcmp(value, "565") && std::strcmp(value, "555")) return false;
             // Both values write the flag, so "565" also undoes an earlier "555".
             platform::options.pixelFormat555 = !std::strcmp(value, "555");
             return true;
         }},
    {.name = "modes",
     .valueLabel = "WxHxD,...",
     .valueNeeded = "a mode list, WxHxD,...",
     .help = "headless: the display modes the adapter reports",
     .take = setPath<&platform::Options::headlessModes>},
    {.name = "audio-output",
     .valueLabel = "pipewire|pulse|alsa|sdl",
     .help = "the sound output (default: PipeWire when it answers, else\n"
             "PulseAudio, else ALSA, else SDL's)",
     .refusal = "unknown sound output",
     .take =
         [](ParsedLine&, const char* value) {
             // The silent output is the headless run's, not a choice for a desktop.
             if (!backends::findAudioOutput(value) || !std::strcmp(value, "silent")) return false;
             platform::options.audioOutput = value;
             return true;
         }},
    {.name = "sound-buffer",
     .valueLabel = "FRAMES",
     .help = "Sound Setup's buffer size for this launch (64 to 512)",
     .refusal = "bad sound buffer size (64 to 512 frames)",
     .take =
         [](ParsedLine& p, const char* value) {
             int frames = 0;
             // The limits are the sound kit's own constants; the numbers in the help and refusal
             // texts are written by hand and must follow them when they change.
             if (!parseWhole(value, sound::kMinBufferFrames, sound::kMaxBufferFrames, frames)) return false;
             // Kept in the result and not put in sound::kitConfig here, since restoreRemembered
             // replaces that whole struct afterwards. main applies the value after that step, and
             // takes 0 to mean that the option wasn't given.
             p.result.soundBufferFrames = int32_t(frames);
             return true;
         }},
    {.name = "present-log",
     .valueLabel = "FILE",
     .help = "write when each frame was presented (for sync measurements)",
     .take = setPath<&platform::Options::presentLogPath>},
    {.name = "overlay",
     .help = "show the overlay of timings from the start (F3 shows and hides it)",
     .take = [](ParsedLine&, const char*) { return platform::overlayShown = true; }},
    {.name = "profile",
     .valueLabel = "FILE",
     .valueNeeded = "a file name",
     .help = "sample where each part runs, about 1000 times a second: a report by\n"
             "function and line in FILE, folded stacks for flame graphs in FILE.folded",
     .take = [](ParsedLine&, const char* value) { return runtime::profilePath = value, true; }},
    {.name = "start-at",
     .valueLabel = "ORDER[:ROW]",
     .valueNeeded = "ORDER or ORDER:ROW",
     .help = "play from where the music first reaches that position; what comes\n"
             "before goes by at once, unseen and unheard",
     .refusal = "bad start position (ORDER or ORDER:ROW, each 0 to 255)",
     .take = [](ParsedLine&, const char* value) { return parseStartAt(value, runtime::startAt); }},
    {.name = "watch",
     .help = "when the archive is rebuilt, play it again (from --start-at) in the\n"
             "same window; a demo that ends waits for the next rebuild",
     .take = [](ParsedLine&, const char*) { return watchArchive = true; }},
    {.name = "record",
     .valueLabel = "FILE",
     .valueNeeded = "a file name ending in .mkv or .mp4",
     .help = "play once, headless, into a video: FILE.mkv lossless (FFV1, FLAC)\n"
             "or FILE.mp4 (H.264, AAC); --max-seconds counts recorded time",
     .take =
         [](ParsedLine& p, const char* value) {
             // main tests record before runOnce and before restoring anything, so a recording also
             // starts without the remembered settings, and --run beside it changes nothing.
             p.result.record = true;
             p.result.recording.path = value;
             return true;
         }},
    {.name = "fps",
     .valueLabel = "N",
     .valueNeeded = "a frame rate",
     .help = "recording: video frames per second (default 60)",
     .refusal = "bad frame rate (1 to 1000 frames a second)",
     .take =
         [](ParsedLine& p, const char* value) {
             // Only noted here, because --record may still follow on the same line. It is set
             // before the value is checked, so it says that the option came, not that its value
             // was good.
             p.recordOnly = true;
             return platform::parseFps(value, p.result.recording.fps);
         }},
    {.name = "size",
     .valueLabel = "WxH|native",
     .valueNeeded = "WxH or native",
     .help = "recording: picture size (default 1440x1080, shaped by --aspect)",
     .refusal = "bad picture size (WxH with even sides, or native)",
     .take =
         [](ParsedLine& p, const char* value) {
             // Marks the line as --fps does; the one value fills both width and height.
             p.recordOnly = true;
             return platform::parseSize(value, p.result.recording.width, p.result.recording.height);
         }},
    {.name = "gdb",
     .valueLabel = "PORT",
     .valueNeeded = "a port number",
     .help = "debug the parts with gdb: listen on 127.0.0.1:PORT (0: any free port, named\n"
             "on stderr), stop each part at its entry and wait for gdb there\n"
             "(gdb -ex 'target remote :PORT')",
     .refusal = "bad port (0 to 65535)",
     .take = [](ParsedLine&,
                const char* value) { return parseWhole(value, 0, 65535, platform::options.gdbPort); }},
    {.name = "symbols",
     .valueLabel = "PATH",
     .valueNeeded = "a debug file or a directory",
     .help = "where parts' debug files are: a part's ELF, an index written by krvtool\n"
             "pack, or a directory of them; may be given again, and is searched before\n"
             "the index beside the archive (ARCHIVE.symbols)",
     .take =
         [](ParsedLine&, const char* value) {
             // Appends where the other path options replace, so each use adds a place and the
             // order given is kept.
             platform::options.symbolPaths.push_back(value);
             return true;
         }},
    {.name = "help",
     .shortName = 'h',
     .help = "this text",
     .take =
         [](ParsedLine& p, const char*) {
             // usageText builds on this same table, which works because take runs only after the
             // table exists. exitNow then makes main return exitCode before it looks for the
             // helper or opens a port.
             std::fputs(usageText().c_str(), stdout);
             p.result.exitNow = true;
             return true;
         }},
    {.name = "version",
     .help = "the version",
     .take =
         [](ParsedLine& p, const char*) {
             std::printf("korvanel %s\n", KORVANEL_VERSION);
             // As with --help, main leaves before any setup, so the version can be asked even
             // where a demo couldn't run.
             p.result.exitNow = true;
             return true;
         }},
};

}  // namespace

// The span points at the static table, so it stays valid for the whole program and callers needn't
// copy the rows.
std::span<const CommandLineOption> commandLineOptions() { return kOptions; }

}  // namespace shell
