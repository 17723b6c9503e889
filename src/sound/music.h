#pragma once
// Music items and playback control: modules from archive entries or from part memory,
// through a temporary module file.
#include <cstdint>

#include "sound/sound_kit.h"

namespace sound {

extern bool soundReady;  // the run's soundInit succeeded, with or without output
extern bool musicPlaying;
extern ModuleHandle currentModule;
extern PlayHandle currentPlayHandle;

void loadMusicItem(int32_t entry);  // script operation 3; plays beside what plays
// "QMX1": count bytes at a guest address; replaces what plays. A range outside the guest
// window, or more than kMaxModuleBytes, is refused with a log line. When quitWaiting says
// so between the pieces of the write, the module is given up: the run is ending.
void playModuleBytes(uint32_t guestAddress, uint32_t count, bool (*quitWaiting)() = nullptr);
// No module of the time comes near this; a count above it is a part's mistake or an attack
// that would have the player copy a gigabyte through a temporary file.
constexpr uint32_t kMaxModuleBytes = 64u << 20;
void stopMusic();     // the newest module only
void suspendMusic();  // no kit call while no music plays
void resumeMusic();

}  // namespace sound
