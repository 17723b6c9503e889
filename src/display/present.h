#pragma once
// presentFrame: puts the current frame buffer on screen, centred or scaled into the
// full-screen back buffer and flipped, or into the window's DIB section and drawn.
namespace display {

void presentFrame();

// Bounds the lock retries of one full-screen present; then the frame is dropped.
constexpr int kMaxLockRetries = 1000;

}  // namespace display
