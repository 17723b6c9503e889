#pragma once
// Music items and playback control: modules from archive entries or from part memory,
// through a temporary module file.
#include <cstdint>

#include "sound/sound_kit.h"

namespace sound {

extern bool soundReady;    // the run's soundInit succeeded, with or without output
extern bool musicPlaying;
extern ModuleHandle currentModule;
extern PlayHandle currentPlayHandle;

void loadMusicItem(int32_t entry);  // script operation 3; plays beside what plays
// "QMX1": count bytes at a guest address; replaces what plays. A range outside the guest
// window is refused with a log line.
void playModuleBytes(uint32_t guestAddress, uint32_t count);
void stopMusic();     // the newest module only
void suspendMusic();  // no kit call while no music plays
void resumeMusic();

}  // namespace sound
