#include "platform/sandbox/part_sampler.h"

#include <linux/perf_event.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace sandbox {

bool partSamplerDisabled = false;

namespace {
// 1 + 2^n pages: the header page, then the ring; 256 KiB holds ~60 samples, far more than
// gather between the player's polls.
constexpr size_t kRingPages = 64;
// Enough for the frames of any ordinary call chain; deeper ones are read from guest memory.
constexpr uint32_t kStackBytes = 4096;

// The registers asked for, in the kernel's numbering (AX, BX, CX, DX, SI, DI, BP, SP, IP,
// FLAGS, CS, SS), which is also the order they come in.
constexpr uint64_t kRegisterMask = 0xFFF;
constexpr int kRegisterCount = 12;

// A sample's fields come in the kernel's fixed order, whatever the order of the flags.
struct SampleHeader {
    perf_event_header header;
    uint64_t ip;
    uint32_t pid, tid;
    uint64_t abi;
};

PartRegisters registersOf(const uint64_t (&r)[kRegisterCount]) {
    PartRegisters out{};
    out.eax = uint32_t(r[0]);
    out.ebx = uint32_t(r[1]);
    out.ecx = uint32_t(r[2]);
    out.edx = uint32_t(r[3]);
    out.esi = uint32_t(r[4]);
    out.edi = uint32_t(r[5]);
    out.ebp = uint32_t(r[6]);
    out.esp = uint32_t(r[7]);
    out.eip = uint32_t(r[8]);
    out.eflags = uint32_t(r[9]);
    out.cs = uint16_t(r[10]);
    out.ss = uint16_t(r[11]);
    return out;
}
}  // namespace

PartSampler::~PartSampler() { close(); }

bool PartSampler::open(int64_t periodNs, std::string& why) {
    const char* choice = std::getenv("KORVANEL_PROFILE_SAMPLER");
    if (partSamplerDisabled || (choice && std::strcmp(choice, "stop") == 0)) {
        why = "not asked for";
        return false;
    }
    perf_event_attr attr{};
    attr.size = sizeof attr;
    attr.type = PERF_TYPE_SOFTWARE;
    attr.config = PERF_COUNT_SW_TASK_CLOCK;
    attr.sample_period = uint64_t(periodNs);
    attr.sample_type = PERF_SAMPLE_TID | PERF_SAMPLE_IP | PERF_SAMPLE_REGS_USER | PERF_SAMPLE_STACK_USER;
    attr.sample_regs_user = kRegisterMask;
    attr.sample_stack_user = kStackBytes;
    attr.exclude_kernel = 1;
    attr.exclude_hv = 1;
    // Off in the player, which never execs; on in the helper from its exec, which inherits it.
    attr.disabled = 1;
    attr.enable_on_exec = 1;
    attr.inherit = 1;
    ringBytes_ = (1 + kRingPages) * size_t(sysconf(_SC_PAGESIZE));
    // The helper may run wherever the spawning thread may: a ring for each of those.
    cpu_set_t online;
    if (sched_getaffinity(0, sizeof online, &online) != 0) CPU_ZERO(&online);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (!CPU_ISSET(cpu, &online)) continue;
        const long fd = syscall(SYS_perf_event_open, &attr, 0, cpu, -1, PERF_FLAG_FD_CLOEXEC);
        void* pages = fd < 0 ? MAP_FAILED
                             : mmap(nullptr, ringBytes_, PROT_READ | PROT_WRITE, MAP_SHARED, int(fd), 0);
        if (pages == MAP_FAILED) {
            why = std::string(fd < 0 ? "" : "ring: ") + std::strerror(errno);
            if (fd >= 0) ::close(int(fd));
            close();
            return false;
        }
        rings_.push_back({int(fd), pages});
    }
    if (rings_.empty()) why = "no processor";
    return !rings_.empty();
}

void PartSampler::drain(const TakeSample& take) {
    for (const Ring& ring : rings_) drain(ring, take);
}

void PartSampler::drain(const Ring& ring, const TakeSample& take) {
    auto* meta = static_cast<perf_event_mmap_page*>(ring.pages);
    const uint8_t* data = static_cast<const uint8_t*>(ring.pages) + meta->data_offset;
    const uint64_t size = meta->data_size;
    const uint64_t head = __atomic_load_n(&meta->data_head, __ATOMIC_ACQUIRE);
    uint64_t tail = meta->data_tail;
    std::vector<uint8_t> record;
    KernelSample sample;
    while (tail + sizeof(perf_event_header) <= head) {
        // A record may wrap around the ring's end: copied out whole first.
        perf_event_header h;
        for (size_t i = 0; i < sizeof h; ++i) reinterpret_cast<uint8_t*>(&h)[i] = data[(tail + i) % size];
        if (h.size < sizeof h || tail + h.size > head) break;
        record.resize(h.size);
        for (size_t i = 0; i < h.size; ++i) record[i] = data[(tail + i) % size];
        tail += h.size;
        if (h.type != PERF_RECORD_SAMPLE || h.size < sizeof(SampleHeader)) continue;
        SampleHeader s;
        std::memcpy(&s, record.data(), sizeof s);
        // The helper's own code, before the part or in its fault handler, is none of the part's.
        if (pid_t(s.pid) != pid_ || s.abi != PERF_SAMPLE_REGS_ABI_32 || (s.ip >> 32)) continue;
        size_t at = sizeof s;
        uint64_t r[kRegisterCount];
        uint64_t stackBytes = 0;
        if (at + sizeof r + sizeof stackBytes > h.size) continue;
        std::memcpy(r, record.data() + at, sizeof r);
        at += sizeof r;
        std::memcpy(&stackBytes, record.data() + at, sizeof stackBytes);
        at += sizeof stackBytes;
        // What was copied is followed by how much of it the stack really held.
        uint64_t held = 0;
        if (stackBytes > h.size - at || (stackBytes && at + stackBytes + sizeof held > h.size)) continue;
        if (stackBytes) std::memcpy(&held, record.data() + at + stackBytes, sizeof held);
        sample.registers = registersOf(r);
        sample.stack.assign(record.data() + at, record.data() + at + std::min(stackBytes, held));
        take(sample);
    }
    __atomic_store_n(&meta->data_tail, tail, __ATOMIC_RELEASE);
}

void PartSampler::close() {
    for (const Ring& ring : rings_) {
        munmap(ring.pages, ringBytes_);
        ::close(ring.fd);
    }
    rings_.clear();
    pid_ = -1;
}

}  // namespace sandbox
