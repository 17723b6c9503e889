#pragma once
// Sleeping until another thread changes a word, or until a moment of the monotonic clock:
// for waits that must end both on news and on time.
#include <atomic>
#include <cstdint>

namespace platform {

// Returns once word no longer holds seen, once deadlineNs has come, or early for no reason;
// callers check what they wait for.
void waitForWordChange(const std::atomic<uint32_t>& word, uint32_t seen, int64_t deadlineNs);

// Wakes every thread in waitForWordChange on word, which the caller has changed with a
// seq_cst store or read-modify-write; cheap when none waits.
void wakeWordWaiters(const std::atomic<uint32_t>& word);

}  // namespace platform
