#pragma once
// Sound output to an ALSA PCM, written from a thread of our own: before every buffer the
// PCM's delay says how long until that buffer's first frame is played.
#include "platform/audio_output.h"

namespace alsa {

extern const platform::AudioOutput audio;

// ALSA's own messages (with no card, a dozen lines of "ALSA lib ..." for one failed open,
// ours or SDL's) go to platform::libraryLog instead of stderr. Before the first ALSA call.
void routeLibraryMessages();

}  // namespace alsa
