#include "runtime/start_at.h"

#include <cstdio>

#include "base/debug_log.h"
#include "base/quit_limits.h"
#include "platform/fast_forward/fast_forward.h"
#include "platform/win/messages.h"
#include "runtime/clock.h"
#include "runtime/run.h"
#include "sound/music.h"

namespace runtime {

StartAt startAt;

namespace {

bool pending = false;
bool gaveUp = false;
sound::PlayHandle lastPlay = 0;
int32_t lastOrder = -1;

int32_t target() { return startAt.order * 256 + startAt.row; }

void reached() {
    pending = false;
    fast_forward::end();
    sound::soundSwitchOutput();
    // --max-frames and --max-seconds count what is shown.
    base::startQuitLimits();
    base::debugLog("Start position reached, playing on in real time.\n");
    base::debugLogFlush();
}

// Still fast-forwarding, so that nothing of the rest is shown.
void giveUp() {
    pending = false;
    gaveUp = true;
    win::PostQuitMessage(0);
}

}  // namespace

void beginStartAt() {
    pending = startAt.given;
    gaveUp = false;
    lastPlay = 0;
    lastOrder = -1;
    if (pending) fast_forward::begin();
}

void checkStartAt() {
    if (!pending || !sound::musicPlaying) return;
    const int32_t order = musicOrder();
    if (order * 256 + musicRow() >= target()) return reached();
    if (sound::currentPlayHandle == lastPlay && order < lastOrder) return giveUp();
    lastPlay = sound::currentPlayHandle;
    lastOrder = order;
}

void cancelStartAt() {
    if (pending || gaveUp) fast_forward::end();
    pending = false;
    gaveUp = false;
}

bool endStartAt() {
    // A run the user (or a quit limit) ended early says nothing.
    const bool missed = gaveUp || (pending && !aborted);
    cancelStartAt();
    if (missed) {
        std::fprintf(stderr, "korvanel: the music never reached order %d row %d (--start-at)\n",
                     startAt.order, startAt.row);
        base::debugLog("Start position never reached.\n");
    }
    return missed;
}

}  // namespace runtime
