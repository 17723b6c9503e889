#pragma once
// The thumbnailer's video: the headless windows and screen, and the picture a thumbnail shows
// caught on the way: the first that is not one flat colour (a title, not the black of a fade),
// after which the run is asked to quit as the close box asks it.
#include "platform/picture.h"
#include "platform/win/video_backend.h"

namespace headless {

extern const win::VideoBackend catchingVideo;

// The first picture with more than one colour; until one comes, the last picture shown (null
// when none was).
const platform::Picture* caughtPicture();
bool pictureCaught();  // the first kind came

void forgetCaughtPicture();  // for tests: as at the start

}  // namespace headless
