#pragma once
// The tick counter and the music position handed to parts, and the script's music wait.
#include <cstdint>

namespace runtime {

extern uint32_t clockBase;
extern int32_t clockRate;
extern int32_t lastTicks;
extern uint32_t pauseStart;
extern bool clockPaused;

int32_t elapsedMs();
void updateClock();
void pauseClock();
void resumeClock();
void waitForMusic(int32_t order, int32_t row);

// Between the passes of a wait that only pumps and samples: sleeps until a message arrives
// or kIdleWaitMs passed, whichever comes first, instead of spinning a core. The cap keeps
// a music wait within two milliseconds of the sample that ends it.
constexpr uint32_t kIdleWaitMs = 2;
void idleUntilMessage();

// TickCounter and MusicPosition live in the guest window's fixed page.
int32_t tickCounter();
void setTickCounter(int32_t value);
uint8_t musicOrder();
uint8_t musicRow();

}  // namespace runtime
