#pragma once
// --profile's cheap sampler: the kernel itself notes where the part runs every so much of the
// part's own processor time, with its registers and the top of its stack as they were, into
// a small ring the player reads now and then; the calls that led there are found from those
// as from a stopped part (a walk by frame pointers alone would miss the caller of a leaf
// without a frame of its own). The part is never stopped for it. The helper makes itself
// unreadable to other processes before the part runs, so the event is the player's own,
// opened switched off before the helper starts and inherited by it, counting from the
// helper's exec on; an inherited event is read per processor, one ring each. Where the
// kernel refuses (a stricter perf_event_paranoid, a container's filter), open fails and the
// player samples by stopping the helper instead.
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/sandbox/sandbox.h"

namespace sandbox {

using TakeSample = std::function<void(const KernelSample&)>;

// Set by benchmarks to compare, as KORVANEL_PROFILE_SAMPLER=stop does for a run: the
// kernel's sampler is never tried.
extern bool partSamplerDisabled;

class PartSampler {
public:
    PartSampler() = default;
    ~PartSampler();
    PartSampler(const PartSampler&) = delete;
    PartSampler& operator=(const PartSampler&) = delete;

    // Before the helper is spawned, on the thread that spawns it: false, with why, when the
    // kernel won't sample.
    bool open(int64_t periodNs, std::string& why);
    bool isOpen() const { return !rings_.empty(); }
    // Once the helper's pid is known: only its samples count.
    void follow(pid_t pid) { pid_ = pid; }
    // Hands each sample taken since the last call to take; samples of the helper's own
    // 64-bit code are left out.
    void drain(const TakeSample& take);
    void close();

private:
    struct Ring {
        int fd;
        void* pages;
    };
    void drain(const Ring& ring, const TakeSample& take);
    std::vector<Ring> rings_;
    size_t ringBytes_ = 0;
    pid_t pid_ = -1;
};

}  // namespace sandbox
