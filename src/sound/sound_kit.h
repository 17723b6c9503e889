#pragma once
// The sound kit: a module player over libopenmpt with SDL2 audio output (or silent
// output at real-time pace). All calls come from the program's thread.
#include <cstdint>

namespace sound {

constexpr int kOptionForceNoSound = 13;

struct PlayStatus {
    uint32_t position;  // order position
    uint32_t pattern;
    uint32_t row;
    uint32_t syncInfo;
    uint32_t songLoopCount;
};

using ModuleHandle = struct Module*;
using PlayHandle = int32_t;  // 0 is no play handle

void soundStartup();
int soundConfigDialog();
void soundSetOption(int option, int value);
int soundInit();  // nonzero on success
void soundClose();
void soundStartBackground(int rate);
void soundStopBackground();
ModuleHandle soundLoadModule(const char* fileName);  // null on failure
PlayHandle soundPlayModule(ModuleHandle module, int loop);
void soundStopModule(PlayHandle handle);
void soundFreeModule(ModuleHandle module);
int soundGetStatus(PlayHandle handle, PlayStatus* status);
void soundSuspend();
void soundResume();

}  // namespace sound
