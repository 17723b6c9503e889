#pragma once
// --start-at: the beginning of a run goes by in recorded time (recorded_time.h), as fast as
// the machine allows, with nothing shown or heard, until the music reaches the position;
// then the run goes on in real time from the moment recorded time stood at, so the clock
// never goes back. A recording already runs in recorded time: there the frames of the
// beginning are only left out of the file.
namespace fast_forward {

// Before the run's sound starts and after its window is made (its event source is in place).
void begin();
bool active();  // between the two calls: the quit limits wait for the real start
// Presents are held back: nothing is shown, dumped or logged, and the frame's time passes.
// False in a recording, whose frames must be drawn to leave the picture on screen.
bool presentsHeldBack();
void present();
// The clock, sound outputs and events are the backend's again. The sound kit's open output
// is still the offline one: the caller reopens it.
void end();

}  // namespace fast_forward
