// PLACEHOLDER for the runtime issue. Delete this file when the runtime lands.
#include "runtime/clock.h"
#include "runtime/item_stack.h"
#include "runtime/part_start.h"
#include "runtime/run.h"

namespace runtime {

uint32_t clockBase = 0;
int32_t clockRate = 70;
int32_t lastTicks = 0;
uint32_t pauseStart = 0;
bool clockPaused = false;
int32_t scriptPos = 0;
bool aborted = false;
bool partRunning = false;
ItemRecord itemStack[kItemStackSize];
int32_t itemCount = 0;

// The clock stays at 0 ms and waitForMusic below returns at once, so a wait takes no time.
int32_t elapsedMs() { return 0; }
void updateClock() {}
void pauseClock() {}
void resumeClock() {}
void waitForMusic(int32_t, int32_t) {}
RunOutcome runDemo() { return RunOutcome::Ended; }
// False leaves the Block with the caller, so loadImageItem and loadPictureItem free what they
// loaded.
bool pushItem(const ItemRecord&) { return false; }
void popItem() {}
void runPart(const ItemRecord&) {}
void abortRun() {}
bool abortPending() { return false; }

}  // namespace runtime
