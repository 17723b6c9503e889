#pragma once
// The tick counter and the music position handed to parts, and the script's music wait.
// The counter counts at the clock's rate from its base on the multimedia clock; while the
// program is inactive (Run only when active) the clock stands still.
#include <cstdint>

namespace runtime {

struct ClockState {
    uint32_t base = 0;        // the multimedia clock's reading at tick 0 of the run
    int32_t rate = 70;        // ticks a second: 70, or 140 once a part plays music of its own
    int32_t lastTicks = 0;    // ticks since base when the counter was last moved on
    uint32_t pauseStart = 0;  // the multimedia clock's reading when the pause began
    bool paused = false;
};

extern ClockState clockState;

int32_t elapsedMs();  // since base, on the multimedia clock
void updateClock();   // moves the counter on to now and the music position to the one heard
void pauseClock();    // the program went inactive
void resumeClock();   // base moves on by the pause, so the counter goes on where it stood
// Pumps until the music is at or past order and row, or the run ends.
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
