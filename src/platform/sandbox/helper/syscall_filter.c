/*
 * Builds a seccomp filter in classic BPF and installs it on the calling process. The program
 * splits on the architecture, then compares the call number with that table's short list; both
 * tables meet in one check of the futex operation. Once installed it can't be removed and it
 * refuses prctl, so it has to come after the other set-up steps.
 */
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/futex.h>
#include <linux/seccomp.h>
#include <stddef.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

#include "helper.h"
#include "platform/sandbox/call_numbers.h"

/* The 64-bit numbers and the futex operations can be checked against the kernel's headers. */
_Static_assert(SANDBOX_NR64_FUTEX == SYS_futex, "futex");
_Static_assert(SANDBOX_NR64_EXIT == SYS_exit, "exit");
_Static_assert(SANDBOX_NR64_EXIT_GROUP == SYS_exit_group, "exit_group");
_Static_assert(SANDBOX_FUTEX_WAIT == FUTEX_WAIT, "futex wait");
_Static_assert(SANDBOX_FUTEX_WAKE == FUTEX_WAKE, "futex wake");

/* Instruction indices, so that every jump names its target. */
enum {
    /* Classic BPF jumps only forward, so a target must stand below the instructions that jump to
       it. */
    kLoadArch,
    kIs64,
    kLoadNr64,
    kIsX32,
    kFutex64,
    kExit64,
    kExitGroup64,
    kIs32,
    kLoadNr32,
    kFutex32,
    kExit32,
    kExitGroup32,
    kLoadFutexOp,
    kFutexWait,
    kFutexWake,
    kTrap,
    kAllow,
    kKill,
};

/* Loads 32 bits. For args[1] that is the low half on little-endian x86, and the kernel takes the
   futex operation as an int. */
#define LOAD(field) BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, field))
#define RET(action) BPF_STMT(BPF_RET | BPF_K, (action))
/* Jumps count from the next instruction: from kIs64 (1) to kIs32 (7) the offset is 5. */
#define TO(at, target) ((target) - (at)-1)
#define JEQ(at, value, yes, no) BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, (value), TO(at, yes), TO(at, no))

/* An x32 call reports the x86-64 architecture, so only the bit in its number tells it apart, and
   it is tested before the number is compared. A trap raises SIGSYS, which the fault handlers
   report as a crash; kill ends the process without a report. Returns 0, or -1 with errno set. */
int installSyscallFilter(void) {
    struct sock_filter code[] = {
        [kLoadArch] = LOAD(arch),
        [kIs64] = JEQ(kIs64, AUDIT_ARCH_X86_64, kLoadNr64, kIs32),
        [kLoadNr64] = LOAD(nr),
        [kIsX32] = BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, SANDBOX_X32_SYSCALL_BIT, TO(kIsX32, kKill),
                            TO(kIsX32, kFutex64)),
        [kFutex64] = JEQ(kFutex64, SANDBOX_NR64_FUTEX, kLoadFutexOp, kExit64),
        [kExit64] = JEQ(kExit64, SANDBOX_NR64_EXIT, kAllow, kExitGroup64),
        [kExitGroup64] = JEQ(kExitGroup64, SANDBOX_NR64_EXIT_GROUP, kAllow, kTrap),
        [kIs32] = JEQ(kIs32, AUDIT_ARCH_I386, kLoadNr32, kKill),
        [kLoadNr32] = LOAD(nr),
        [kFutex32] = JEQ(kFutex32, SANDBOX_NR32_FUTEX, kLoadFutexOp, kExit32),
        [kExit32] = JEQ(kExit32, SANDBOX_NR32_EXIT, kAllow, kExitGroup32),
        [kExitGroup32] = JEQ(kExitGroup32, SANDBOX_NR32_EXIT_GROUP, kAllow, kTrap),
        /* Only plain wait and wake: the other operations reach other tasks and memory. */
        [kLoadFutexOp] = LOAD(args[1]),
        [kFutexWait] = JEQ(kFutexWait, SANDBOX_FUTEX_WAIT, kAllow, kFutexWake),
        [kFutexWake] = JEQ(kFutexWake, SANDBOX_FUTEX_WAKE, kAllow, kTrap),
        [kTrap] = RET(SECCOMP_RET_TRAP),
        [kAllow] = RET(SECCOMP_RET_ALLOW),
        [kKill] = RET(SECCOMP_RET_KILL_PROCESS),
    };
    struct sock_fprog program = {.len = sizeof code / sizeof code[0], .filter = code};
    /* An unprivileged process needs no_new_privs for this, which limitProcess() sets earlier. */
    return prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program, 0, 0);
}
