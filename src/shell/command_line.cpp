#include "shell/command_line.h"

#include <getopt.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "base/settings.h"
#include "platform/record_settings.h"
#include "shell/command_line_options.h"
#include "shell/watch.h"

namespace shell {

namespace {

const char kUsageHead[] =
    "Usage: korvanel [OPTIONS] [ARCHIVE...]\n"
    "Plays a .KRV demo archive. Without --run the settings dialog comes first.\n"
    "\n";

const char kUsageTail[] =
    "\n"
    "Each ARCHIVE is one file; options may come before or after them, and \"--\" ends\n"
    "the options. With several archives --run plays them one after another, and the\n"
    "settings dialog loads the next one each time a run has ended.\n"
    "\n"
    "Exit status with --run: 0 the run ended, 1 the archive could not be opened,\n"
    "2 bad usage, 3 the run could not start (no display: use --headless), 4 a part\n"
    "crashed or was ended as hung, 5 the music never reached the --start-at position;\n"
    "with several archives, the highest of their statuses; with --record also 130 for\n"
    "Ctrl-C.\n";

// getopt's code for the table's row i; below it are its codes for short options and words.
constexpr int kFirstRowCode = 256;

constexpr size_t kHelpColumn = 27;  // where the explanations in --help start

std::string optionLabel(const CommandLineOption& o) {
    std::string label = o.shortName ? std::string("-") + o.shortName + ", " : "";
    label += std::string("--") + o.name;
    if (o.valueLabel) label += std::string(" ") + o.valueLabel;
    return label;
}

// getopt_long's view of the table.
std::vector<option> getoptOptions() {
    std::vector<option> list;
    int code = kFirstRowCode;
    for (const CommandLineOption& o : commandLineOptions())
        list.push_back({o.name, o.valueLabel ? required_argument : no_argument, nullptr,
                        o.shortName ? o.shortName : code++});
    list.push_back({nullptr, 0, nullptr, 0});
    return list;
}

// "-": archives come back in their place among the options, whatever POSIXLY_CORRECT
// says; ":": a missing value is told apart from an unknown option.
std::string getoptShortOptions() {
    std::string letters = "-:";
    for (const CommandLineOption& o : commandLineOptions())
        if (o.shortName) letters += std::string(1, o.shortName) + (o.valueLabel ? ":" : "");
    return letters;
}

const CommandLineOption* rowForCode(int code) {
    int rowCode = kFirstRowCode;
    for (const CommandLineOption& o : commandLineOptions())
        if (o.shortName ? o.shortName == code : rowCode++ == code) return &o;
    return nullptr;
}

std::string optionName(int code) {
    const CommandLineOption* o = rowForCode(code);
    return o ? std::string("--") + o->name : std::string("-") + char(code);
}

// Builds a fresh result, so archives and recording settings read before the error don't reach the
// caller.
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
    if (watchArchive) return refused("--watch plays again and again; --record records once");
    if (archives > 1) return refused("--record records one archive into one file");
    std::string why = platform::checkRecordSettings(result.recording);
    if (!why.empty()) return refused(why);
    result.runOnce = true;
    platform::options.headless = true;
    result.recording.maxSeconds = platform::options.maxSeconds;
    result.recording.aspect = platform::options.aspect;
    platform::options.maxSeconds = -1;
    // Nobody watches a recording: a part that stops calling gates would hold it for ever, since
    // recorded time stands still while it spins.
    platform::options.hungPartSeconds = 10;
    return result;
}

CommandLine usageError(const std::string& message) { return refused(message + "\nTry 'korvanel --help'."); }

CommandLine badUsage(const char* what, const char* value) {
    return usageError(std::string(what) + ": '" + (value ? value : "") + "'");
}

CommandLine missingValue(int code) {
    const CommandLineOption* o = rowForCode(code);
    return usageError(optionName(code) + " needs " + (o && o->valueNeeded ? o->valueNeeded : "a value"));
}

// getopt gives '?' for a word it can't take; optopt says which, when it knows.
CommandLine unknownOption(const char* word) {
    if (optopt >= kFirstRowCode) return usageError(optionName(optopt) + " takes no value");
    if (optopt > 0) return badUsage("unknown option", ("-" + std::string(1, char(optopt))).c_str());
    return badUsage("unknown option", word);
}

// One archive per word, as the shell split and unquoted them; a double quote that is
// still there is dropped, as on the one-string command line of Windows.
bool addArchive(CommandLine& result, const char* word) {
    std::string path;
    for (const char* p = word; *p; ++p)
        if (*p != '"') path += *p;
    // Measured after the quotes are dropped; exactly kMaxArchivePath characters still fit.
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

std::string usageText() {
    std::string text = kUsageHead;
    for (const CommandLineOption& o : commandLineOptions()) {
        std::string label = "  " + optionLabel(o);
        bool ownLine = label.size() + 2 > kHelpColumn;  // too long for its column
        if (ownLine) text += label + "\n";
        std::string help = o.help;
        for (size_t start = 0, end; start <= help.size(); start = end + 1) {
            end = std::min(help.find('\n', start), help.size());
            std::string prefix = start == 0 && !ownLine ? label : std::string();
            prefix.resize(kHelpColumn, ' ');
            text += prefix + help.substr(start, end - start) + "\n";
        }
    }
    return text + kUsageTail;
}

CommandLine parseCommandLine(int argc, char** argv) {
    ParsedLine parsed;
    CommandLine& result = parsed.result;
    optind = 0;  // 0 also resets getopt's inner state, so the line can be parsed again
    opterr = 0;
    const std::vector<option> options = getoptOptions();
    const std::string letters = getoptShortOptions();
    int c;
    while ((c = getopt_long(argc, argv, letters.c_str(), options.data(), nullptr)) != -1) {
        if (c == 1) {
            if (!addArchive(result, optarg)) return longPath(optarg);
            continue;
        }
        if (c == ':') return missingValue(optopt);
        const CommandLineOption* o = rowForCode(c);
        if (!o) return unknownOption(argv[optind - 1]);
        if (!o->take(parsed, optarg))
            return badUsage(o->refusal ? o->refusal : ("bad value for " + optionName(c)).c_str(), optarg);
        if (result.exitNow) return result;
    }
    for (int i = optind; i < argc; ++i)  // after "--"
        if (!addArchive(result, argv[i])) return longPath(argv[i]);
    if (result.runOnce && result.archives.empty()) return usageError("--run needs an archive to play");
    base::setArchivePath(result.archives.empty() ? std::string() : result.archives.front());
    return checkRecording(result, parsed.recordOnly, int(result.archives.size()));
}

}  // namespace shell
