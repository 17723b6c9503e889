#include "platform/word_wait.h"

#include "platform/clock.h"

#include <linux/futex.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <climits>

namespace platform {

static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t) && std::atomic<uint32_t>::is_always_lock_free,
              "a futex needs the atomic to be the plain word");

namespace {
uint32_t* futexWord(const std::atomic<uint32_t>& word) {
    return const_cast<uint32_t*>(reinterpret_cast<const uint32_t*>(&word));
}

// Threads between their look at a word and the end of their wait, on any word: a wake with
// none skips the system call. The waiter counts itself before it looks and the waker changes
// the word before it reads the count, both in one total order: either the waiter sees the
// new word, or the waker sees the waiter.
std::atomic<int> waiters{0};
}  // namespace

void waitForWordChange(const std::atomic<uint32_t>& word, uint32_t seen, int64_t deadlineNs) {
    waiters.fetch_add(1, std::memory_order_seq_cst);
    if (word.load(std::memory_order_seq_cst) == seen && monotonicNs() < deadlineNs) {
        // The kernel may wake a sleeper up to its timer slack late, 50 us by default: too
        // much of the millisecond that a waiting part may be kept.
        thread_local bool slackSet = prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL) == 0;
        (void)slackSet;
        // FUTEX_WAIT_BITSET takes an absolute deadline on CLOCK_MONOTONIC.
        timespec at{time_t(deadlineNs / 1000000000), long(deadlineNs % 1000000000)};
        syscall(SYS_futex, futexWord(word), FUTEX_WAIT_BITSET_PRIVATE, seen, &at, nullptr,
                FUTEX_BITSET_MATCH_ANY);
    }
    waiters.fetch_sub(1, std::memory_order_seq_cst);
}

// The word has been changed (a seq_cst store or read-modify-write) before this is called.
void wakeWordWaiters(const std::atomic<uint32_t>& word) {
    if (waiters.load(std::memory_order_seq_cst) == 0) return;
    syscall(SYS_futex, futexWord(word), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

}  // namespace platform
