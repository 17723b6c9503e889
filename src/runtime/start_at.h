#pragma once
// --start-at ORDER[:ROW]: each run plays from the moment the music first reaches that
// position. Until then it goes by in recorded time with nothing shown or heard
// (platform/fast_forward/fast_forward.h); then it goes on in real time, the clock, the tick counter and
// the music carrying on from there.
#include <cstdint>

namespace runtime {

struct StartAt {
    bool given = false;
    int32_t order = 0, row = 0;
};
extern StartAt startAt;  // for every run of the process; remembered nowhere

void beginStartAt();  // at a run's start, before its sound starts
// After each sample of the music position: the position is reached, or the music that
// plays has gone back to an earlier order (it repeats, so it never will).
void checkStartAt();
// At a run's end: true when the run never got there, which is said on stderr and in the log.
bool endStartAt();
void cancelStartAt();  // the run could not start: back to real time, nothing said

}  // namespace runtime
