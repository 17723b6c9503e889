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

void loadMusicItem(int32_t entry);
void playModuleBytes(uint32_t guestAddress, uint32_t count);  // "QMX1"
void stopMusic();
void suspendMusic();
void resumeMusic();

}  // namespace sound
