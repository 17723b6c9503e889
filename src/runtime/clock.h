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

// TickCounter and MusicPosition live in the guest window's fixed page.
int32_t tickCounter();
void setTickCounter(int32_t value);
uint8_t musicOrder();
uint8_t musicRow();

}  // namespace runtime
