#include "shell/startup.h"

#include "display/display.h"
#include "runtime/clock.h"
#include "runtime/run.h"
#include "shell/debug_log.h"
#include "shell/settings.h"
#include "sound/sound_kit.h"

namespace shell {

namespace {
void playOneRun(runtime::RunOutcome* outcome) {
    if (settings.saveDebugFile) debugLogOpen();
    display::frameWidth = 0;
    display::frameHeight = 0;
    runtime::RunOutcome result = runtime::runDemo();
    if (outcome) *outcome = result;
    if (settings.saveDebugFile) debugLogClose();
}
}  // namespace

void startUp() {
    ddrawAvailable = true;  // PLACEHOLDER until the shell issue probes the display
    runtime::clockBase = 0;
    sound::soundStartup();
}

int runOnce() {
    runtime::RunOutcome outcome = runtime::RunOutcome::Ended;
    playOneRun(&outcome);
    display::closeDisplay();
    switch (outcome) {
        case runtime::RunOutcome::Ended: return 0;
        case runtime::RunOutcome::ArchiveFailed: return 1;
        case runtime::RunOutcome::StartFailed: return 3;
    }
    return 0;
}

int dialogLoop() {
    // PLACEHOLDER until the shell issue builds the settings dialog: behaves as Cancel.
    display::closeDisplay();
    return 0;
}

}  // namespace shell
