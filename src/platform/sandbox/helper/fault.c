#define _GNU_SOURCE
#include <signal.h>
#include <stdint.h>
#include <string.h>
#include <ucontext.h>

#include "helper.h"
#include "platform/sandbox/call_numbers.h"
#include "platform/sandbox/control_block.h"

/* Above 4 GiB like everything of the helper's own, so the part can't reach it in 32-bit mode. */
static unsigned char faultStack[64 * 1024] __attribute__((aligned(16)));

static volatile uint32_t* word(uint32_t offset) {
    return (volatile uint32_t*)(uintptr_t)(SANDBOX_CB + offset);
}

/* Raw system calls: the part has set FS to its own selector, so nothing here may touch
   thread-local storage, and errno lives there. */
static long rawSyscall4(long nr, long a, long b, long c, long d) {
    long result;
    register long r10 __asm__("r10") = d;
    __asm__ volatile("syscall"
                     : "=a"(result)
                     : "a"(nr), "D"(a), "S"(b), "d"(c), "r"(r10)
                     : "rcx", "r11", "memory");
    return result;
}

void wakePlayer(void) {
    rawSyscall4(SANDBOX_NR64_FUTEX, (long)(uintptr_t)word(SANDBOX_CB_STATE), SANDBOX_FUTEX_WAKE, 1, 0);
}

void exitNow(int code) {
    for (;;) rawSyscall4(SANDBOX_NR64_EXIT_GROUP, code, 0, 0, 0);
}

static void onFault(int signal, siginfo_t* info, void* context) {
    const ucontext_t* uc = context;
    *word(SANDBOX_CB_FAULT_SIGNAL) = (uint32_t)signal;
    *word(SANDBOX_CB_FAULT_CODE) = (uint32_t)info->si_code;
    /* Above 4 GiB is no address of the part's (the kernel's sysenter path lands there). */
    uint64_t rip = (uint64_t)uc->uc_mcontext.gregs[REG_RIP];
    *word(SANDBOX_CB_FAULT_EIP) = rip >> 32 ? 0 : (uint32_t)rip;
    *word(SANDBOX_CB_FAULT_ERROR) = (uint32_t)uc->uc_mcontext.gregs[REG_ERR];
    __atomic_store_n(word(SANDBOX_CB_STATE), SANDBOX_CRASHED, __ATOMIC_RELEASE);
    wakePlayer();
    exitNow(0);
}

int installFaultHandlers(void) {
    static const int signals[] = {SANDBOX_FAULT_SIGNALS};
    stack_t stack = {.ss_sp = faultStack, .ss_size = sizeof faultStack};
    if (sigaltstack(&stack, NULL) != 0) return -1;
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_sigaction = onFault;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigfillset(&action.sa_mask);
    sigset_t unblock;
    sigemptyset(&unblock);
    for (unsigned i = 0; i < sizeof signals / sizeof signals[0]; i++) {
        if (sigaction(signals[i], &action, NULL) != 0) return -1;
        sigaddset(&unblock, signals[i]);
    }
    return sigprocmask(SIG_UNBLOCK, &unblock, NULL);
}
