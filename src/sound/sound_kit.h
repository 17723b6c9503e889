#pragma once
// The sound kit: a module player over libopenmpt with the platform's audio output (or
// silent output at real-time pace). All calls come from the program's thread; the player
// thread is the kit's own.
#include <atomic>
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

void soundStartup();                         // once per process
int soundConfigDialog();                     // the kit's settings (kit_config.h); 1 when confirmed
void soundSetOption(int option, int value);  // only kOptionForceNoSound: silent output
int soundInit();                             // opens the output with the current settings; nonzero on success
void soundClose();                           // stops and frees every module, releases the output
void soundStartBackground(int rate);         // starts the player; again while it runs: no change
void soundStopBackground();                  // the player has ended on return
ModuleHandle soundLoadModule(const char* fileName);         // XM, S3M, IT, MOD; null on failure
PlayHandle soundPlayModule(ModuleHandle module, int loop);  // plays beside the others; 0 on failure
void soundStopModule(PlayHandle handle);
void soundFreeModule(ModuleHandle module);
// The position whose sound leaves the speakers now; 0 and zeros for an unknown handle.
int soundGetStatus(PlayHandle handle, PlayStatus* status);
// The tick within the row being heard (0 to the speed less one), from the row's start and
// its tempo; 0 for an unknown handle.
int soundGetTick(PlayHandle handle);
// For a wait on the position: when, on the monotonic clock in ns, the position of handle will
// next change as far as the sound rendered so far tells (INT64_MAX when it does not tell), and
// a word that changes whenever new sound has been rendered.
int64_t soundNextChangeNs(PlayHandle handle);
const std::atomic<uint32_t>& soundRenderStamp();
void soundSuspend();  // output stopped and released; the music stands still
void soundResume();   // output reopened; the music goes on where it stood
// The open output is closed and the backend's output as it is now opened in its place; the
// music goes on from the next frame, without a jump in the position handed out.
void soundSwitchOutput();

}  // namespace sound
