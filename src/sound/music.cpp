// Music items and playback control. A music item plays beside what already plays; a gate
// load replaces it. Only the newest module is tracked.
#include "sound/music.h"

#include <algorithm>
#include <string>

#include "archive/archive.h"
#include "archive/unpack.h"
#include "base/debug_log.h"
#include "base/part_memory.h"
#include "platform/guest/guest_memory.h"
#include "sound/temp_module.h"

namespace sound {

namespace {

void startModule(const TempModule& file) {
    if (!soundReady) return;
    base::debugLog("Starting Midas audio playback...\n");
    base::debugLogFlush();
    soundStartBackground(70);
    ModuleHandle module = soundLoadModule(file.path.c_str());
    // Only a module the kit gave may be played, and only a play it gave may be queried: a
    // failed load leaves what played before tracked.
    if (!module) return;
    PlayHandle play = soundPlayModule(module, 1);
    if (!play) {
        soundFreeModule(module);
        return;
    }
    currentModule = module;
    currentPlayHandle = play;
    musicPlaying = true;
}

}  // namespace

void loadMusicItem(int32_t entry) {
    base::debugLog("Loading music file: %i", entry);
    base::debugLog("\n");
    base::debugLogFlush();
    base::Block block = archive::unpackEntry(entry, archive::UnpackOrder::Data);
    if (!block) return;
    const uint32_t size = archive::unpackedLength(entry, block);
    const uint8_t* bytes = guest::ptr(block, size);
    TempModule file = bytes ? writeTempModule(bytes, size) : TempModule{};
    base::freeBlock(block);
    if (file.empty()) return;
    startModule(file);
    discardTemp(file);
}

void playModuleBytes(uint32_t guestAddress, uint32_t count, bool (*quitWaiting)()) {
    const uint8_t* bytes = guest::ptr(guestAddress, count);
    if (!bytes) {
        base::debugLog("Music bytes outside part memory: %08x, %u bytes.\n", guestAddress, count);
        return;
    }
    if (count > kMaxModuleBytes) {
        base::debugLog("Music bytes refused: %u bytes, more than any module holds.\n", count);
        return;
    }
    TempModule file = writeTempModule(bytes, count, quitWaiting);
    stopMusic();
    if (file.empty()) return;
    if (!quitWaiting || !quitWaiting()) startModule(file);
    discardTemp(file);
}

void stopMusic() {
    if (!musicPlaying) return;
    soundStopModule(currentPlayHandle);
    soundFreeModule(currentModule);
    soundStopBackground();
    musicPlaying = false;
}

void suspendMusic() {
    if (musicPlaying) soundSuspend();
}

void resumeMusic() {
    if (musicPlaying) soundResume();
}

}  // namespace sound
