/* korvanel-part: maps the guest window, locks itself down and runs one code part in
   32-bit mode. The player spawns it with the window's memfd on SANDBOX_WINDOW_FD. */
#define _GNU_SOURCE
#include <errno.h>
#include <signal.h>
#include <stdint.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "helper.h"
#include "platform/sandbox/control_block.h"

enum { kPage = 4096 };

static void* at(uint32_t address) { return (void*)(uintptr_t)address; }

static void report(int step) {
    uint32_t words[2] = {(uint32_t)step, (uint32_t)errno};
    if (write(SANDBOX_REPORT_FD, words, sizeof words) != (ssize_t)sizeof words) exitNow(1);
}

/* The state only wakes the player; what failed it reads from the report. */
static void failStep(int step) {
    report(step);
    volatile uint32_t* cb = at(SANDBOX_CB);
    __atomic_store_n(&cb[SANDBOX_CB_STATE / 4], SANDBOX_SETUP_FAILED, __ATOMIC_RELEASE);
    wakePlayer();
    exitNow(1);
}

static int mapWindow(void) {
    struct stat st;
    if (fstat(SANDBOX_WINDOW_FD, &st) != 0) return -1;
    if (st.st_size < SANDBOX_GUEST_SIZE) {
        errno = EINVAL;
        return -1;
    }
    void* window = mmap(at(SANDBOX_GUEST_BASE), SANDBOX_GUEST_SIZE, PROT_READ | PROT_WRITE | PROT_EXEC,
                        MAP_SHARED | MAP_FIXED_NOREPLACE, SANDBOX_WINDOW_FD, 0);
    return window == at(SANDBOX_GUEST_BASE) ? 0 : -1;
}

static int mapRunner(void) {
    size_t size = (size_t)(sandbox_runner_end - sandbox_runner_start);
    if (size > kPage) return -1;
    void* page = mmap(at(SANDBOX_RUNNER_PAGE), kPage, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    if (page != at(SANDBOX_RUNNER_PAGE)) return -1;
    memset(page, 0xcc, kPage);
    memcpy(page, sandbox_runner_start, size);
    return mprotect(page, kPage, PROT_READ | PROT_EXEC);
}

static int limitProcess(void) {
    struct rlimit none = {0, 0};
    if (setrlimit(RLIMIT_CORE, &none) != 0) return -1;
    if (prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) != 0) return -1;
    if (prctl(PR_SET_PDEATHSIG, SIGKILL, 0, 0, 0) != 0) return -1;
    if (getppid() == 1) return -1; /* the player is gone already */
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
}

/* All but the report pipe, which the filter step may still need; after it nothing can
   write to it. */
static void closeAllFiles(void) {
    if (syscall(SYS_close_range, 0u, SANDBOX_REPORT_FD - 1u, 0u) == 0 &&
        syscall(SYS_close_range, SANDBOX_REPORT_FD + 1u, ~0u, 0u) == 0)
        return;
    for (int fd = 0; fd < 65536; fd++)
        if (fd != SANDBOX_REPORT_FD) close(fd);
}

int main(void) {
    /* The player, our parent, becomes our tracer: it learns of every fault from the kernel,
       with the registers, and can see where a part that stopped calling gates runs. Under
       another tracer (strace -f) this fails, and the player does without. */
    ptrace(PTRACE_TRACEME, 0, 0, 0);
    if (mapWindow() != 0) {
        report(SANDBOX_STEP_WINDOW); /* no control block to wake the player through */
        return 1;
    }
    int onStack;
    if ((uintptr_t)&main < 0x100000000u || (uintptr_t)&onStack < 0x100000000u) failStep(SANDBOX_STEP_LAYOUT);
    if (mprotect(at(SANDBOX_GUARD_PAGE), SANDBOX_FIRST_BLOCK - SANDBOX_GUARD_PAGE, PROT_NONE) != 0)
        failStep(SANDBOX_STEP_GUARD);
    if (mapRunner() != 0) failStep(SANDBOX_STEP_RUNNER);
    if (installFaultHandlers() != 0) failStep(SANDBOX_STEP_SIGNALS);
    if (limitProcess() != 0) failStep(SANDBOX_STEP_LIMITS);
    closeAllFiles();
    if (installSyscallFilter() != 0) failStep(SANDBOX_STEP_FILTER);
    sandbox_enter_part();
}
