// How far the picture is from the sound: the player plays an archive whose part turns the
// screen white when the music position reaches a row, through each sound path; the sound
// that comes out is captured, the row is found in it by cross-correlation with the player's
// own output rendered offline, and the moment the first white frame was presented is
// compared with the moment that row's sound was heard. Positive: the picture is late.
#include <signal.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "clicks.h"
#include "sound/kit_config.h"
#include "sync_run.h"

using namespace sync_bench;

namespace {

std::vector<std::string> words(const char* text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

}  // namespace

int main() {
    signal(SIGPIPE, SIG_IGN);
    const int runs = std::getenv("SYNC_RUNS") ? std::atoi(std::getenv("SYNC_RUNS")) : 1;
    PulseDaemon pulse;
    if (!startPulse(pulse, kRate)) return 1;

    const Path paths[] = {
        {"SDL disk", {"SDL_AUDIODRIVER=disk"}, "sdl", true},
        {"SDL pulseaudio", {"SDL_AUDIODRIVER=pulseaudio"}, "sdl", false},
        {"SDL ALSA via pulse", {"SDL_AUDIODRIVER=alsa"}, "sdl", false},
        {"pulse (the default)", {}, "", false},
        {"ALSA via pulse", {}, "alsa", false},
    };
    const std::vector<std::string> modules = words(SYNC_MODULES);
    std::vector<Render> renders(modules.size());
    for (size_t m = 0; m < modules.size(); ++m)
        if (!renderModule(std::string(KORVANEL_TEST_MODULES_DIR) + "/" + modules[m], kRate, 20, kWhiteOrder,
                          kWhiteRow, renders[m]) ||
            renders[m].rowFrame < 0) {
            std::fprintf(stderr, "sync_bench: can't render %s\n", modules[m].c_str());
            return 1;
        }

    const double bias = captureBiasMs(pulse.server, kRate);
    std::printf("capture's own error, from clicks through the server: %+.2f ms (taken off below)\n", bias);
    std::printf("%-22s %7s %10s %24s %8s %9s\n", "path", "buffer", "median ms", "range ms", "spread",
                "dropouts");
    int failures = 0;
    // SYNC_PATH and SYNC_BUFFER narrow the table down, to look at one path closely.
    const char* onlyPath = std::getenv("SYNC_PATH");
    const int onlyBuffer = std::getenv("SYNC_BUFFER") ? std::atoi(std::getenv("SYNC_BUFFER")) : 0;
    for (const Path& path : paths) {
        if (onlyPath && !std::strstr(path.name, onlyPath)) continue;
        for (int32_t buffer : sound::kBufferFrameChoices) {
            if (onlyBuffer && buffer != onlyBuffer) continue;
            std::vector<double> offsets;
            int dropouts = 0;
            for (size_t m = 0; m < modules.size(); ++m) {
                const std::string archive = std::string(SYNC_ARCHIVE_DIR) + "/sync_" + modules[m] + ".krv";
                for (int run = 0; run < runs; ++run) {
                    RunResult r = measure(KORVANEL_PROGRAM, path, buffer, pulse, archive, renders[m]);
                    if (!r.ok) {
                        std::fprintf(stderr, "sync_bench: %s, %d frames, %s: %s\n", path.name, buffer,
                                     modules[m].c_str(), r.why.c_str());
                        ++failures;
                        continue;
                    }
                    // Server paths: against when the server says the sound is played. The disk file
                    // has no server in its way.
                    offsets.push_back(r.offsetMs + (path.disk || std::isnan(bias) ? 0 : bias));
                    dropouts += r.dropout;
                }
            }
            if (offsets.empty()) continue;
            std::sort(offsets.begin(), offsets.end());
            const double median = offsets[offsets.size() / 2];
            std::printf("%-22s %7d %+10.1f %11.1f ... %+9.1f %8.1f %5d/%zu\n", path.name, buffer, median,
                        offsets.front(), offsets.back(), offsets.back() - offsets.front(), dropouts,
                        offsets.size());
            std::fflush(stdout);
        }
    }
    stopPulse(pulse);
    return failures ? 1 : 0;
}
