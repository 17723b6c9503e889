#include "platform/fast_forward/fast_forward.h"

#include "platform/audio_output.h"
#include "platform/clock.h"
#include "platform/recorded_time.h"
#include "platform/win/messages.h"

namespace fast_forward {

using namespace platform;

namespace {

bool live = false;       // a live run is fast-forwarding
bool recording = false;  // a recording leaves its frames out
InstalledAudioOutputs savedOutputs{};
const win::EventSource* savedEvents = nullptr;

// What arrives is taken as ever, so Esc still ends the run; a timed wait passes at once, in
// recorded time.
void pumpFastForward(int timeoutMs) {
    savedEvents->pump(timeoutMs < 0 ? -1 : 0);
    if (timeoutMs > 0) recorded::advanceBy(int64_t(timeoutMs) * recorded::kFramesPerMs);
}
const win::EventSource fastForwardEvents{pumpFastForward};

constexpr int kFramesPerSecond = 60;  // a present ends a frame of a screen of the usual rate

}  // namespace

void begin() {
    if (live || recording) return;
    if (clockIs(&recorded::clock)) {
        recording = true;
        recorded::setDiscarding(true);
        return;
    }
    live = true;
    recorded::start(kFramesPerSecond, -1, {}, nowNs());
    setClock(&recorded::clock);
    savedOutputs = installedAudioOutputs();
    setAudioOutputs(&recorded::audio, &recorded::audio);
    savedEvents = win::eventSource();
    win::setEventSource(&fastForwardEvents);
}

bool active() { return live || recording; }
bool presentsHeldBack() { return live; }

void present() {
    if (live) recorded::present(nullptr);
}

void end() {
    if (recording) {
        recording = false;
        recorded::setDiscarding(false);
        return;
    }
    if (!live) return;
    live = false;
    const int64_t reached = recorded::clock.nowNs();
    setClock(nullptr);
    setRealClockAhead(reached - monotonicNs());
    setAudioOutputs(savedOutputs.output, savedOutputs.silent);
    win::setEventSource(savedEvents);
    recorded::end();
}

}  // namespace fast_forward
