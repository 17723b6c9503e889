// How far the picture is from the sound: the player plays an archive whose part flips the
// screen between black and white every fourth row of the music, through each sound path of
// a private PulseAudio daemon and of a private PipeWire; the sound that comes out is
// captured, each row is found in it by cross-correlation with the player's own output
// rendered offline, and the moment the frame that changed colour was presented is compared
// with the moment that row's sound was heard. Positive: the picture is late. Rows heard in
// the first 4 s of the music are counted apart from the later ones, since an output's
// latency reports settle over the first seconds of a stream.
#include <signal.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "clicks.h"
#include "sound/kit_config.h"
#include "sync_run.h"

using namespace sync_bench;

namespace {

constexpr double kEarlySeconds = 4;

std::vector<std::string> words(const char* text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// `list`, names separated by commas, has `name`.
bool named(const std::string& list, const std::string& name) {
    std::istringstream in(list);
    for (std::string word; std::getline(in, word, ',');)
        if (word == name) return true;
    return false;
}

struct Row {
    std::vector<double> offsets;
    int dropouts = 0, runs = 0;
};

void printRow(const char* server, const char* path, int buffer, const char* when, Row& row,
              const Calibration& calibration) {
    if (row.offsets.empty()) return;
    std::vector<double>& o = row.offsets;
    std::sort(o.begin(), o.end());
    std::printf("%-10s %-20s %6d %-5s %+9.2f %+8.2f ... %+7.2f %5zu %5d/%-3d %+7.2f %+6.2f ... %+6.2f\n",
                server, path, buffer, when, o[o.size() / 2], o.front(), o.back(), o.size(), row.dropouts,
                row.runs, calibration.biasMs, calibration.lowMs, calibration.highMs);
    std::fflush(stdout);
}

}  // namespace

int main() {
    signal(SIGPIPE, SIG_IGN);
    const int runs = std::getenv("SYNC_RUNS") ? std::atoi(std::getenv("SYNC_RUNS")) : 1;
    const std::vector<std::string> modules = words(SYNC_MODULES);
    std::vector<Render> renders(modules.size());
    for (size_t m = 0; m < modules.size(); ++m)
        if (!renderModule(std::string(KORVANEL_TEST_MODULES_DIR) + "/" + modules[m], kRate, 14, kWhiteOrder,
                          kWhiteRow, renders[m]) ||
            renders[m].flips.empty()) {
            std::fprintf(stderr, "sync_bench: can't render %s\n", modules[m].c_str());
            return 1;
        }

    struct ServerPath {
        Path path;
        bool pulse, pipewire;  // the servers it is measured on
    };
    const ServerPath paths[] = {
        // SDL's disk file has no server in its way: measured once.
        {{"SDL disk", {"SDL_AUDIODRIVER=disk"}, "sdl", true}, true, false},
        {{"SDL pulseaudio", {"SDL_AUDIODRIVER=pulseaudio"}, "sdl", false}, true, true},
        {{"SDL ALSA via pulse", {"SDL_AUDIODRIVER=alsa"}, "sdl", false}, true, true},
        {{"default", {"SDL_AUDIODRIVER"}, "", false}, true, true},
        {{"pulse", {}, "pulse", false}, true, true},
        {{"ALSA via pulse", {}, "alsa", false}, true, true},
        {{"pipewire", {}, "pipewire", false}, false, true},
    };
    // SYNC_SERVER, SYNC_PATH and SYNC_BUFFER narrow the table down, to look at one path closely:
    // SYNC_PATH names paths, separated by commas.
    const char* onlyServer = std::getenv("SYNC_SERVER");
    const char* onlyPath = std::getenv("SYNC_PATH");
    const int onlyBuffer = std::getenv("SYNC_BUFFER") ? std::atoi(std::getenv("SYNC_BUFFER")) : 0;
    std::printf(
        "Rows heard in the first %.0f s (early) and after (late). Offsets are against the moment the "
        "server says\na frame is played, the capture's own error taken off as its clicks measured it "
        "(calibration: median, range).\n",
        kEarlySeconds);
    std::printf("%-10s %-20s %6s %-5s %9s %20s %5s %9s %26s\n", "server", "path", "buffer", "heard",
                "median ms", "range ms", "rows", "dropouts", "calibration ms");
    int failures = 0;
    for (ServerKind kind : {ServerKind::pulse, ServerKind::pipewire}) {
        const char* serverLabel = serverName(kind);
        if (onlyServer && !std::strstr(serverLabel, onlyServer)) continue;
        PrivateServer server;
        if (!startServer(server, kind, kRate)) {
            ++failures;
            continue;
        }
        // The capture's error, at each buffer size: the cycle the graph runs at may change it.
        std::map<int, Calibration> calibrations;
        for (int32_t buffer : sound::kBufferFrameChoices) {
            if (onlyBuffer && buffer != onlyBuffer) continue;
            calibrations[buffer] = calibrateCapture(server, kRate, buffer);
            if (!calibrations[buffer].ok)
                std::fprintf(stderr,
                             "sync_bench: %s: the calibration's clicks were not found; not taken off\n",
                             serverLabel);
        }
        for (const ServerPath& p : paths) {
            const Path& path = p.path;
            if (!(kind == ServerKind::pulse ? p.pulse : p.pipewire) ||
                (onlyPath && !named(onlyPath, path.name)))
                continue;
            for (int32_t buffer : sound::kBufferFrameChoices) {
                if (onlyBuffer && buffer != onlyBuffer) continue;
                const Calibration& calibration = calibrations[buffer];
                // The disk file has no server in its way.
                const double bias = path.disk || !calibration.ok ? 0 : calibration.biasMs;
                Row early, late;
                for (size_t m = 0; m < modules.size(); ++m) {
                    const std::string archive = std::string(SYNC_ARCHIVE_DIR) + "/sync_flips_" + modules[m] +
                                                ".krv";
                    for (int run = 0; run < runs; ++run) {
                        RunResult r = measure(KORVANEL_PROGRAM, path, buffer, server, archive, renders[m],
                                              true);
                        if (!r.ok) {
                            std::fprintf(stderr, "sync_bench: %s, %s, %d frames, %s: %s\n", serverLabel,
                                         path.name, buffer, modules[m].c_str(), r.why.c_str());
                            ++failures;
                            continue;
                        }
                        for (const Offset& o : r.offsets)
                            (o.rowSeconds < kEarlySeconds ? early : late)
                                .offsets.push_back(o.offsetMs + bias);
                        early.dropouts += r.dropout;
                        late.dropouts += r.dropout;
                        ++early.runs;
                        ++late.runs;
                    }
                }
                const Calibration none{};
                printRow(serverLabel, path.name, buffer, "early", early, path.disk ? none : calibration);
                printRow(serverLabel, path.name, buffer, "late", late, path.disk ? none : calibration);
            }
        }
        stopServer(server);
    }
    return failures ? 1 : 0;
}
