/*
 * Keeps the tick counter and the music position in guest memory in step with real time and the
 * playing music. updateClock writes both, so a loop that waits on them has to keep calling it, as
 * waitForMusic does. Time counts from clockState.base, which moves forward after a pause.
 */
#include "runtime/clock.h"

#include "base/debug_log.h"
#include "platform/clock.h"
#include "platform/guest/guest_memory.h"
#include "platform/win/messages.h"
#include "runtime/hooks.h"
#include "runtime/run.h"
#include "runtime/start_at.h"
#include "sound/music.h"

namespace runtime {

ClockState clockState;

int32_t tickCounter() {
    int32_t value = 0;
    guest::load(guest::kTickCounter, value);
    return value;
}

void setTickCounter(int32_t value) { guest::store(guest::kTickCounter, value); }

uint8_t musicOrder() {
    uint8_t value = 0;
    guest::load(guest::kMusicPosition, value);
    return value;
}

uint8_t musicRow() {
    uint8_t value = 0;
    guest::load(guest::kMusicPosition + 1, value);
    return value;
}

int32_t elapsedMs() { return int32_t(platform::timeGetTime() - clockState.base); }

void updateClock() {
    int32_t e = elapsedMs();
    // Whole milliseconds per tick: a rate of 60 gives 16, not 16.67. The rate must lie between 1
    // and 1000, or the division here or on the next line fails.
    int32_t period = 1000 / clockState.rate;
    int32_t t = e / period;
    if (t != clockState.lastTicks) {
        // Two's-complement wrap, as the counter's 32-bit arithmetic has it.
        setTickCounter(int32_t(uint32_t(tickCounter()) + (uint32_t(t) - uint32_t(clockState.lastTicks))));
        clockState.lastTicks = t;
    }
    uint8_t position[2] = {0, 0};
    if (sound::musicPlaying) {
        sound::PlayStatus status{};
        sound::soundGetStatus(sound::currentPlayHandle, &status);
        position[0] = uint8_t(status.position);
        position[1] = uint8_t(status.row);
    }
    guest::store(guest::kMusicPosition, position);
    if (tickCounter() < 0) setTickCounter(0);
    checkStartAt();
}

void pauseClock() {
    clockState.pauseStart = platform::timeGetTime();
    clockState.paused = true;
}

void resumeClock() {
    if (!clockState.paused) return;
    // Shifting the base by the pause's length hides it from elapsedMs: base 1000, paused from 5000
    // to 5800, gives base 1800 and still 4000 elapsed.
    clockState.base += platform::timeGetTime() - clockState.pauseStart;
    if (int32_t(clockState.base) < 0) clockState.base = 0;
    clockState.paused = false;
}

namespace {
// The row fits in a byte, so the order always decides first: order 3, row 10 is 778, below order
// 4, row 0 at 1024.
int32_t currentMusicPosition() { return int32_t(musicOrder()) * 256 + int32_t(musicRow()); }
}  // namespace

void waitForMusic(int32_t order, int32_t row) {
    base::debugLog("Waiting for pos %i and row %i...", order, row);
    base::debugLogFlush();
    int32_t target = order * 256 + row;
    if (currentMusicPosition() >= target) return;
    for (;;) {
        if (aborted) return;
        updateClock();
        pumpMessages();
        // Checked again before sleeping, so a position just reached does not cost another idle
        // wait.
        if (currentMusicPosition() >= target) return;
        idleUntilMessage();
    }
}

void idleUntilMessage() {
    win::MsgWaitForMultipleObjects(0, nullptr, win::FALSE, kIdleWaitMs, win::QS_ALLINPUT);
}

}  // namespace runtime
