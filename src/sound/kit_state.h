#pragma once
// The sound kit's process-wide state, shared by its files. The player thread (the audio
// output's: a device callback or the silent output's thread) renders under renderLock; the
// program's thread takes the same lock for every call that touches a module the player can
// reach. Positions go from the player to the program only through atomics.
#include <libopenmpt/libopenmpt.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/audio_output.h"
#include "sound/kit_config.h"
#include "sound/sound_kit.h"

namespace sound {

struct Module {
    openmpt_module* mod = nullptr;
    PlayHandle play = 0;  // the play that renders it, 0 when none
    bool played = false;  // a later play starts over from the top
};

namespace kit {

constexpr int kMaxPlays = 16;
constexpr int kHistorySize = 256;        // far more rows than fit in any device latency
constexpr int32_t kSubChunkFrames = 32;  // position granularity of the history (offline: 1)

// One (first frame heard → position) record. frame is written last and read twice, so a
// reader sees a consistent pair or retries.
struct HistoryEntry {
    std::atomic<uint64_t> frame{0};
    std::atomic<uint64_t> position{0};  // order << 42 | pattern << 21 | row
    std::atomic<uint32_t> timing{0};    // speed (ticks a row) << 16 | tempo, as the row began
};

struct PlaySlot {
    PlayHandle handle = 0;             // written by the program's thread under renderLock
    Module* module = nullptr;          // likewise
    std::atomic<uint32_t> written{0};  // history entries recorded so far
    HistoryEntry history[kHistorySize];
    uint64_t lastPosition = ~0ull;  // player thread only
};

// Where the player stood at its last wake: the first frame it rendered then, how many, and
// when (platform clock, ns). Guarded by a sequence count.
struct Anchor {
    std::atomic<uint32_t> seq{0};
    std::atomic<int64_t> timeNs{0};
    std::atomic<uint64_t> frame{0};
    std::atomic<uint32_t> count{0};
    std::atomic<int64_t> aheadFrames{0};  // what the output held in front of that render
};

struct State {
    std::mutex renderLock;
    PlaySlot plays[kMaxPlays];
    PlayHandle nextHandle = 1;
    std::vector<Module*> modules;  // every module loaded and not yet freed; program's thread

    int forceNoSound = 0;      // option 13
    bool initialised = false;  // soundInit succeeded, soundClose not yet called
    bool background = false;   // soundStartBackground came, soundStopBackground not yet
    int backgroundRate = 70;
    bool suspended = false;

    KitConfig config;  // the copy taken at soundInit
    int32_t rate = 44100;
    const platform::AudioOutput* output = nullptr;  // the one open, or last open
    int32_t deviceFrames = 0;                       // frames per render the device asks for; 0 when silent
    int64_t latencyFrames = 0;  // what the output expects to hold in front of a render at first

    uint64_t renderedFrames = 0;             // player thread, under renderLock
    std::vector<float> scratch;              // one play's render, player thread
    int32_t positionStep = kSubChunkFrames;  // frames rendered between two looks at the row
    Anchor anchor;

    // The program's thread: position estimates never go back, and stand still while suspended.
    uint64_t heardFloor = 0;
    bool frozen = false;
};

extern State state;

// Publishes the anchor: count frames rendered from frame at a wake at timeNs.
void publishAnchor(int64_t timeNs, uint64_t frame, uint32_t count, int64_t aheadFrames);

// Renders frames of every play into out (interleaved stereo float), records positions and
// publishes the anchor for a wake at timeNs. Takes renderLock.
void mix(float* out, int32_t frames, int64_t timeNs, int64_t aheadFrames);

// The frame leaving the speaker now, on the player's frame count.
uint64_t heardFrame();

bool openOutput();  // the backend's output, or the silent one for option 13; paused
void closeOutput();
void runPlayer(bool on);  // start or stop the player on the open output

PlaySlot* findPlay(PlayHandle handle);
void freeAllModules();  // every play stopped, every module released

}  // namespace kit
}  // namespace sound
