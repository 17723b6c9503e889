// How far the picture is from the sound: the player plays an archive whose part turns the
// screen white when the music position reaches a row, through each sound path; the sound
// that comes out is captured, the row is found in it by cross-correlation with the player's
// own output rendered offline, and the moment the first white frame was presented is
// compared with the moment that row's sound was heard. Positive: the picture is late.
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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
    const int runs = std::getenv("SYNC_RUNS") ? std::atoi(std::getenv("SYNC_RUNS")) : 2;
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
                          kWhiteRow, renders[m]) || renders[m].rowFrame < 0) {
            std::fprintf(stderr, "sync_bench: can't render %s\n", modules[m].c_str());
            return 1;
        }

    std::printf("%-22s %10s %24s %8s %9s\n", "path", "median ms", "range ms", "spread", "dropouts");
    int failures = 0;
    for (const Path& path : paths) {
        std::vector<double> offsets;
        int dropouts = 0;
        for (size_t m = 0; m < modules.size(); ++m) {
            const std::string archive = std::string(SYNC_ARCHIVE_DIR) + "/sync_" + modules[m] + ".krv";
            for (int run = 0; run < runs; ++run) {
                RunResult r = measure(KORVANEL_PROGRAM, path, pulse, archive, renders[m]);
                if (!r.ok) {
                    std::fprintf(stderr, "sync_bench: %s, %s: %s\n", path.name, modules[m].c_str(), r.why.c_str());
                    ++failures;
                    continue;
                }
                offsets.push_back(r.offsetMs);
                dropouts += r.dropout;
            }
        }
        if (offsets.empty()) continue;
        std::sort(offsets.begin(), offsets.end());
        const double median = offsets[offsets.size() / 2];
        std::printf("%-22s %+10.1f %11.1f ... %+9.1f %8.1f %5d/%zu\n", path.name, median, offsets.front(),
                    offsets.back(), offsets.back() - offsets.front(), dropouts, offsets.size());
    }
    stopPulse(pulse);
    return failures ? 1 : 0;
}
