/*
 * Defines the playback state that starts with nothing loaded or playing.
 */
#include "sound/music.h"

namespace sound {

bool soundReady = false;
bool musicPlaying = false;
ModuleHandle currentModule = nullptr;
PlayHandle currentPlayHandle = 0;

}  // namespace sound
