#include "runtime/run.h"

#include "archive/archive.h"
#include "display/display.h"
#include "display/host_info_block.h"
#include "display/pictures.h"
#include "platform/sandbox/guest_memory.h"
#include "runtime/clock.h"
#include "runtime/images.h"
#include "runtime/item_stack.h"
#include "runtime/part_memory.h"
#include "shell/debug_log.h"
#include "shell/error_box.h"
#include "shell/pump.h"
#include "shell/quit_limits.h"
#include "shell/settings.h"
#include "sound/music.h"

namespace runtime {

int32_t scriptPos = 0;
bool aborted = false;
display::PixelFormat pictureFormat{};

namespace {
bool startSound() {
    sound::soundSetOption(sound::kOptionForceNoSound, 0);
    if (sound::soundInit()) {
        shell::debugLog("Midas initialised.\n");
    } else {
        shell::debugLog("Midas init failed.\n");
        sound::soundSetOption(sound::kOptionForceNoSound, 1);
        if (!sound::soundInit()) {
            shell::debugLog("Midas nosound init failed!");
            return false;
        }
        shell::debugLog("Midas initialised (nosound).\n");
    }
    sound::soundReady = true;
    return true;
}

// Operand bytes are signed.
int32_t operand(int32_t offset) { return int32_t(int8_t(archive::script[scriptPos + offset])); }

bool entryInRange(int32_t entry) {
    if (entry >= 0 && entry < archive::entryCount && entry < archive::kMaxEntries) return true;
    shell::debugLog("Script: entry %i does not exist, operation skipped.\n", entry);
    shell::debugLogFlush();
    return false;
}

// Performs the operation at scriptPos; false when its operands run past the script.
bool performOperation(int32_t length) {
    uint8_t op = archive::script[scriptPos];
    int32_t operands = op == 5 ? 2 : (op == 1 || op == 3 || op == 4) ? 1 : 0;
    if (scriptPos + operands >= length) {
        shell::debugLog("Script: operation %i at %i runs past the end.\n", op, scriptPos);
        shell::debugLogFlush();
        return false;
    }
    switch (op) {
        case 1:
            if (entryInRange(operand(1))) loadImageItem(operand(1));
            break;
        case 2: popItem(); break;
        case 3:
            if (entryInRange(operand(1))) sound::loadMusicItem(operand(1));
            break;
        case 4:
            if (entryInRange(operand(1))) display::loadPictureItem(operand(1));
            break;
        case 5: waitForMusic(operand(1), operand(2)); break;
        default: return true;
    }
    scriptPos += 1 + operands;
    return true;
}
}  // namespace

void runScript() {
    int32_t length = archive::scriptLength < archive::kMaxScript ? archive::scriptLength
                                                                 : archive::kMaxScript;
    while (scriptPos < length && scriptPos >= 0) {
        if (aborted) break;
        if (!performOperation(length)) break;
        if (!aborted) shell::pumpMessages();
    }
}

RunOutcome runDemo() {
    shell::startQuitLimits();
    guest::init();
    if (!archive::openArchive(shell::archivePath)) return RunOutcome::ArchiveFailed;
    scriptPos = 0;
    arenaBase = allocBlock(uint32_t(arenaLimit));
    if (!arenaBase) {
        shell::debugLog("Couldn't allocate partmemory stack!\n");
        shell::showError("Can't allocate partmemory!\n");
        archive::closeArchive();
        return RunOutcome::StartFailed;
    }
    arenaReset();
    shell::debugLog("Doing window and DirectDraw setup...\n");
    shell::debugLogFlush();
    display::createDisplayWindow();
    display::switchFrame(800, 600, "Checking hires 800*600.\n");
    clockRate = 70;
    pictureFormat = display::currentPixelFormat();
    display::switchFrame(640, 480, "Checking hires 640*480.\n");
    display::switchFrame(320, 200, "Initialising screen...\n");
    aborted = false;
    itemCount = 0;
    if (!startSound()) {
        freeBlock(arenaBase);
        arenaBase = 0;
        archive::closeArchive();
        return RunOutcome::StartFailed;
    }
    shell::debugLog("Starting exe playback...\n");
    shell::debugLogFlush();
    runScript();
    // Items loaded and never popped would hold their Blocks for the rest of the process.
    while (itemCount > 0) freeBlock(itemStack[--itemCount].block);
    freeBlock(arenaBase);
    arenaBase = 0;
    sound::stopMusic();
    sound::soundClose();
    archive::closeArchive();
    return RunOutcome::Ended;
}

}  // namespace runtime
