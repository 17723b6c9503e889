/*
 * Drives the render callback from a thread that waits on the clock and throws the samples away.
 * open() stores the rate and callback, and must come before resume(), which starts the thread;
 * pause() stops and joins it.
 */
#include "platform/headless/silent_audio.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/clock.h"

namespace headless {

using namespace platform;  // the platform's stand-ins this driver implements

namespace {

constexpr int32_t kMaxChunkFrames = 8192;

int32_t rate = 44100;
AudioRender render = nullptr;
std::thread player;
std::mutex stopMutex;
std::condition_variable stopWake;
bool stopAsked = false;

void playerLoop(int32_t wakeMs) {
    // At 44100 Hz and a wake of 20 ms a chunk is 882 frames.
    int32_t frames = std::clamp(rate * wakeMs / 1000, 1, kMaxChunkFrames);
    std::vector<float> discard(size_t(frames) * 2);
    int64_t start = nowNs();
    uint64_t done = 0;
    std::unique_lock<std::mutex> lock(stopMutex);
    while (!stopAsked) {
        // Counted from the start over all frames done, so late wakes and rounding don't add up; a
        // late thread renders without waiting until it has caught up.
        int64_t due = start + int64_t(done * 1000000000ull / uint64_t(rate));
        if (nowNs() >= due) {
            // Unlocked while rendering, so pause() can set its flag meanwhile.
            lock.unlock();
            render(discard.data(), frames, due, 0);
            lock.lock();
            done += uint64_t(frames);
            continue;
        }
        stopWake.wait_for(lock, std::chrono::nanoseconds(due - nowNs()));
    }
}

bool open(const AudioRequest& request, AudioOpened* opened) {
    rate = request.rate;
    render = request.render;
    opened->rate = request.rate;
    opened->bufferFrames = 0;
    opened->latencyFrames = 0;
    return true;
}

void resume(int32_t wakeMs) {
    if (player.joinable()) return;
    stopAsked = false;
    player = std::thread(playerLoop, std::max(1, wakeMs));
}

void pause() {
    if (!player.joinable()) return;
    {
        // Under the lock the flag can't change between the loop's check and its wait, which would
        // lose the wake-up.
        std::lock_guard<std::mutex> lock(stopMutex);
        stopAsked = true;
    }
    stopWake.notify_all();
    player.join();
}

void release() {}

std::vector<AudioDevice> devices() { return {}; }

}  // namespace

const AudioOutput silentAudio{"silent", open, resume, pause, pause, release, devices};

}  // namespace headless
