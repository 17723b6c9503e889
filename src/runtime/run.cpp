#include "runtime/run.h"

#include "archive/archive.h"
#include "archive/script_operations.h"
#include "base/debug_log.h"
#include "base/error.h"
#include "base/part_memory.h"
#include "base/quit_limits.h"
#include "base/settings.h"
#include "display/display.h"
#include "display/host_info_block.h"
#include "display/pictures.h"
#include "platform/guest/guest_memory.h"
#include "platform/symbols/debug_files.h"
#include "runtime/clock.h"
#include "runtime/hooks.h"
#include "runtime/images.h"
#include "runtime/item_stack.h"
#include "runtime/part_debugging.h"
#include "runtime/part_start.h"
#include "runtime/profile.h"
#include "runtime/start_at.h"
#include "sound/music.h"

namespace runtime {

int32_t scriptPos = 0;
bool aborted = false;

namespace {
// Tries the sound kit normally first, then with no sound forced, so a machine without a working
// device can still play. The option goes back to 0 at the start because an earlier run's fallback
// may have left it at 1. soundReady is set only when one of the two inits succeeded.
bool startSound() {
    sound::soundSetOption(sound::kOptionForceNoSound, 0);
    if (sound::soundInit()) {
        base::debugLog("Midas initialised.\n");
    } else {
        base::debugLog("Midas init failed.\n");
        sound::soundSetOption(sound::kOptionForceNoSound, 1);
        if (!sound::soundInit()) {
            base::debugLog("Midas nosound init failed!");
            return false;
        }
        base::debugLog("Midas initialised (nosound).\n");
    }
    sound::soundReady = true;
    return true;
}

// Operand bytes are signed.
int32_t operand(int32_t offset) { return int32_t(int8_t(archive::script[scriptPos + offset])); }

// Guards the archive tables before a load. An operand byte of 200 arrives as -56 and is refused,
// so a script can name entries 0 to 127 at most.
bool entryInRange(int32_t entry) {
    if (entry >= 0 && entry < archive::entryCount && entry < archive::kMaxEntries) return true;
    base::debugLog("Script: entry %i does not exist, operation skipped.\n", entry);
    base::debugLogFlush();
    return false;
}

// Performs the operation at scriptPos; false when its operands run past the script.
bool performOperation(int32_t length) {
    uint8_t op = archive::script[scriptPos];
    int32_t operands = archive::scriptOperands(op);
    // The last operand must lie before length: with length 10, an operation at 8 may have one
    // operand (8 + 1 = 9) but not two (8 + 2 = 10).
    if (scriptPos + operands >= length) {
        base::debugLog("Script: operation %i at %i runs past the end.\n", op, scriptPos);
        base::debugLogFlush();
        return false;
    }
    switch (op) {
        case archive::kOpLoadImage:
            if (entryInRange(operand(1))) loadImageItem(operand(1));
            break;
        case archive::kOpPopItem: popItem(); break;
        case archive::kOpLoadMusic:
            if (entryInRange(operand(1))) sound::loadMusicItem(operand(1));
            break;
        case archive::kOpLoadPicture:
            if (entryInRange(operand(1))) loadPictureItem(operand(1));
            break;
        case archive::kOpWaitForMusic: waitForMusic(operand(1), operand(2)); break;
        // Returns before the advance below, so scriptPos stays on the unknown operation and
        // runScript waits for messages there.
        default: return true;
    }
    // An operation whose entry was refused advances too: a bad entry number costs one operation,
    // not the run.
    scriptPos += 1 + operands;
    return true;
}
}  // namespace

void probeStartModes() {
    display::switchFrame(800, 600, "Checking hires 800*600.\n");
    clockState.rate = 70;
    display::pictureFormat = display::currentPixelFormat();
    // Without a surface a probe writes no format of its own: the first probe that found one
    // gives the pictures' format.
    bool found = display::probeFoundFormat();
    display::switchFrame(640, 480, "Checking hires 640*480.\n");
    if (!found && (found = display::probeFoundFormat()))
        display::pictureFormat = display::currentPixelFormat();
    display::switchFrame(320, 200, "Initialising screen...\n");
    if (!found && display::probeFoundFormat()) display::pictureFormat = display::currentPixelFormat();
}

void runScript() {
    int32_t length = archive::scriptLength < archive::kMaxScript ? archive::scriptLength
                                                                 : archive::kMaxScript;
    while (scriptPos < length && scriptPos >= 0) {
        if (aborted) break;
        const int32_t at = scriptPos;
        if (!performOperation(length)) break;
        if (!aborted) pumpMessages();
        // Parked on an unknown operation, only a message can move the run on.
        if (scriptPos == at && !aborted) idleUntilMessage();
    }
}

RunOutcome runDemo() {
    base::startQuitLimits();
    guest::init();
    if (!archive::openArchive(base::archivePath)) return RunOutcome::ArchiveFailed;
    symbols::setArchive(base::archivePath);
    partFailed = false;
    scriptPos = 0;
    base::arenaBase = base::allocBlock(uint32_t(base::arenaLimit));
    if (!base::arenaBase) {
        base::debugLog("Couldn't allocate partmemory stack!\n");
        base::showError("Can't allocate partmemory!\n");
        archive::closeArchive();
        return RunOutcome::StartFailed;
    }
    base::arenaReset();
    base::debugLog("Doing window and DirectDraw setup...\n");
    base::debugLogFlush();
    display::createDisplayWindow();
    probeStartModes();
    aborted = false;
    itemCount = 0;
    beginStartAt();
    if (!startSound()) {
        cancelStartAt();
        base::freeBlock(base::arenaBase);
        base::arenaBase = 0;
        archive::closeArchive();
        return RunOutcome::StartFailed;
    }
    base::debugLog("Starting exe playback...\n");
    base::debugLogFlush();
    runScript();
    writeProfile(base::archivePath);
    symbols::closeDebugFiles();
    // Items loaded and never popped would hold their Blocks for the rest of the process.
    while (itemCount > 0) base::freeBlock(itemStack[--itemCount].block);
    base::freeBlock(base::arenaBase);
    base::arenaBase = 0;
    sound::stopMusic();
    sound::soundClose();
    archive::closeArchive();
    debugRunEnded();
    guest::clearBetweenRuns();
    const bool missed = endStartAt();
    return partFailed ? RunOutcome::PartFailed : missed ? RunOutcome::StartMissed : RunOutcome::Ended;
}

}  // namespace runtime
