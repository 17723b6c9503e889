// The two tunes of the sample demo, composed as data.
#pragma once

#include "xm.h"

namespace songs {

// About 54 seconds in A minor: intro, groove, two melodies and a breakdown in between.
xm::Module mainSong();
// About 10 seconds in C major for the part that plays music from its own memory.
xm::Module jingle();

}  // namespace songs
