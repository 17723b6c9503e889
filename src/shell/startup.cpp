#include "shell/startup.h"

#include <algorithm>
#include <cstdio>

#include "base/debug_log.h"
#include "base/error.h"
#include "base/settings.h"
#include "display/display.h"
#include "platform/backends/backends.h"
#include "platform/library_log.h"
#include "platform/options.h"
#include "platform/termination.h"
#include "platform/win/resources.h"
#include "runtime/clock.h"
#include "runtime/hooks.h"
#include "runtime/run.h"
#include "shell/error_box.h"
#include "shell/pump.h"
#include "shell/remembered.h"
#include "shell/settings_dialog.h"
#include "shell/sound_config_dialog.h"
#include "shell/watch.h"
#include "shell/window_class.h"
#include "shell/window_proc.h"
#include "sound/kit_config.h"
#include "sound/sound_kit.h"
#include "sound/temp_module.h"

namespace shell {

namespace {
// With --watch, again in the same window each time the archive is rebuilt.
void playOneRun(runtime::RunOutcome* outcome) {
    platform::catchTermination();
    for (;;) {
        if (base::settings.saveDebugFile) base::debugLogOpen();
        display::state.frameWidth = 0;
        display::state.frameHeight = 0;
        watchBeforeRun();
        runtime::RunOutcome result = runtime::runDemo();
        endPause();
        if (outcome) *outcome = result;
        if (base::settings.saveDebugFile) base::debugLogClose();
        if (result != runtime::RunOutcome::Ended || !playAgain(runtime::aborted)) return;
    }
}

int exitCodeOf(runtime::RunOutcome outcome) {
    switch (outcome) {
        case runtime::RunOutcome::Ended: return 0;
        case runtime::RunOutcome::ArchiveFailed: return 1;
        case runtime::RunOutcome::StartFailed: return 3;
        case runtime::RunOutcome::PartFailed: return 4;
        case runtime::RunOutcome::StartMissed: return 5;
    }
    return 0;
}
}  // namespace

// The Settings flags start cleared and may have been set by command-line options since,
// so they are left as they are here.
void startUp() {
    backends::installBackend(backends::chosenBackend());
    base::ddrawAvailable = display::fullscreenAvailable();
    runtime::clockState.base = 0;
    runtime::setHooks({pumpMessages});
    sound::setConfigEditor(editKitConfig);
    base::setErrorSink(showErrorBox);
    // Cut to the log's line, keeping its end.
    platform::setLibraryLog([](const char* line) { base::debugLog("%.98s\n", line); });
    sound::soundStartup();
    if (int swept = sound::sweepTempModules())
        std::fprintf(stderr,
                     "korvanel: removed %d temporary module file%s that a player killed while loading left\n",
                     swept, swept == 1 ? "" : "s");
}

int runOnce(const std::vector<std::string>& archives) {
    if (!base::ddrawAvailable && !platform::options.headless) {
        std::fputs("korvanel: --run has no display to play on; give --headless to play without one\n",
                   stderr);
        return 3;
    }
    // Nobody may be there to press OK: a script must not hang on a box.
    base::setErrorSink(printError);
    registerWindowClass(win::GetModuleHandleA(nullptr));
    int worst = 0;
    // Without a list, the archive already in archivePath.
    size_t count = archives.empty() ? 1 : archives.size();
    for (size_t i = 0; i < count; ++i) {
        if (!archives.empty()) base::setArchivePath(archives[i]);
        runtime::RunOutcome outcome = runtime::RunOutcome::Ended;
        playOneRun(&outcome);
        display::closeDisplay();
        platform::endIfTerminated();
        worst = std::max(worst, exitCodeOf(outcome));
    }
    return worst;
}

int dialogLoop(const std::vector<std::string>& archives) {
    win::HINSTANCE instance = win::GetModuleHandleA(nullptr);
    size_t next = 1;  // archives[0] is in archivePath already
    for (;;) {
        DialogChoice choice = runSettingsDialog(instance);
        if (choice == DialogChoice::Ok) {
            rememberRun();
            playOneRun(nullptr);
            if (next < archives.size()) base::setArchivePath(archives[next++]);
        }
        display::closeDisplay();
        platform::endIfTerminated();
        if (choice != DialogChoice::Ok) return 0;
    }
}

}  // namespace shell
