// PLACEHOLDER for the sound issue: a kit that initialises and plays nothing. Delete this
// file when the sound subsystem lands.
#include "sound/music.h"

namespace sound {

bool soundReady = false;
bool musicPlaying = false;
ModuleHandle currentModule = nullptr;
PlayHandle currentPlayHandle = 0;

void soundStartup() {}
int soundConfigDialog() { return 0; }
void soundSetOption(int, int) {}
int soundInit() { return 1; }
void soundClose() {}
void soundStartBackground(int) {}
void soundStopBackground() {}
ModuleHandle soundLoadModule(const char*) { return nullptr; }
PlayHandle soundPlayModule(ModuleHandle, int) { return 0; }
void soundStopModule(PlayHandle) {}
void soundFreeModule(ModuleHandle) {}
int soundGetStatus(PlayHandle, PlayStatus* status) {
    *status = PlayStatus{};
    return 0;
}
void soundSuspend() {}
void soundResume() {}
void loadMusicItem(int32_t) {}
void playModuleBytes(uint32_t, uint32_t) {}
void stopMusic() {}
void suspendMusic() {}
void resumeMusic() {}

}  // namespace sound
