/* The control block: how the player and the part helper talk, a few words in the
 * guest window's fixed page. Plain macros so that the helper's C and its 32-bit
 * assembly read the same layout as the player. Everything in it is writable by the
 * part, so the player treats every word as untrusted. */
#ifndef KORVANEL_SANDBOX_CONTROL_BLOCK_H
#define KORVANEL_SANDBOX_CONTROL_BLOCK_H

#define SANDBOX_GUEST_BASE 0x40000000
#define SANDBOX_GUEST_SIZE 0x40000000
#define SANDBOX_INFO_BLOCK_CELL 0x40000080
#define SANDBOX_TICK_COUNTER 0x40000084
#define SANDBOX_MUSIC_POSITION 0x40000088
#define SANDBOX_GUARD_PAGE 0x40001000 /* up to the first Block */
#define SANDBOX_FIRST_BLOCK 0x40010000
#define SANDBOX_CB 0x40000800

/* Byte offsets of the words in the control block. */
#define SANDBOX_CB_STATE 0 /* the futex word: one of the states below */
#define SANDBOX_CB_GATE 4
#define SANDBOX_CB_EAX 8
#define SANDBOX_CB_ECX 12
#define SANDBOX_CB_EDX 16
#define SANDBOX_CB_ESI 20
#define SANDBOX_CB_REPLY_EAX 24
#define SANDBOX_CB_REPLY_EDX 28
#define SANDBOX_CB_ENTRY 36
#define SANDBOX_CB_STACK_TOP 40
#define SANDBOX_CB_FAR_POINTER 44 /* 6 bytes: offset, selector */
#define SANDBOX_CB_FAULT_SIGNAL 52
/* The signals the helper's fault handlers report (from <signal.h>). */
#define SANDBOX_FAULT_SIGNALS SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGSYS
#define SANDBOX_CB_FAULT_CODE 56
#define SANDBOX_CB_FAULT_EIP 60
/* The processor's error code of the fault (for a page fault: bit 1 a write, bit 4 a fetch),
   believed only when the player saw the fault itself. */
#define SANDBOX_CB_FAULT_ERROR 64
/* Set while that side sleeps on the state word: the other side wakes it only then. */
#define SANDBOX_CB_PLAYER_WAITING 72
#define SANDBOX_CB_HELPER_WAITING 76
/* How long a gate spins on the reply before it sleeps, in time-stamp counts; the player
 * writes 0 during a call whose reply it holds back, so that the gate sleeps at once. */
#define SANDBOX_CB_SPIN_COUNTS 80
/* Low words of the time-stamp counter when the part called the gate and when the gate last
 * gave control back: the player tells from them how long the part ran in between. */
#define SANDBOX_CB_CALL_TSC 84
#define SANDBOX_CB_RESUME_TSC 88
/* The part's stack pointer once the gate has saved its registers there. */
#define SANDBOX_CB_SAVED_AT 92
/* 1 when the part called with the same state as at its previous call, as far as the gate
 * compares it: what it saved (general registers, FS, GS, return address) and the part's stack
 * above up to T, SANDBOX_STATE_BYTES from SAVED_AT at most; only what it saved when ESP is not
 * between the first Block and T. A part that waits calls with the same state each time, one
 * that works does not. */
#define SANDBOX_CB_STATE_REPEATS 96
/* The gate's copy of that state, on lines of their own, which the player never reads: the
 * count of 32-bit words compared, then the words. */
#define SANDBOX_CB_STATE_COUNT 0x100
#define SANDBOX_CB_STATE_COPY 0x104
#define SANDBOX_SAVED_BYTES 48
#define SANDBOX_STATE_BYTES 256
#define SANDBOX_CB_SIZE (SANDBOX_CB_STATE_COPY + SANDBOX_STATE_BYTES)

/* States of the futex word. The player writes RUNNING and REPLY, the helper the rest. */
#define SANDBOX_RUNNING 0
#define SANDBOX_REQUEST 1
#define SANDBOX_REPLY 2
#define SANDBOX_RETURNED 3
#define SANDBOX_CRASHED 4
#define SANDBOX_SETUP_FAILED 5

/* Helper set-up steps, for the report when one fails. The report (two 32-bit words, the
   step and errno) goes down a pipe on SANDBOX_REPORT_FD, which a part can't write to: the
   filter allows no write. So only a helper that failed before the part ran can say so. */
#define SANDBOX_REPORT_FD 4
#define SANDBOX_STEP_WINDOW 7
#define SANDBOX_STEP_LAYOUT 1
#define SANDBOX_STEP_GUARD 2
#define SANDBOX_STEP_RUNNER 3
#define SANDBOX_STEP_SIGNALS 4
#define SANDBOX_STEP_LIMITS 5
#define SANDBOX_STEP_FILTER 6

/* The read-only page with the 32-bit runner and the gate stubs, below the window. */
#define SANDBOX_RUNNER_PAGE 0x3fff0000
#define SANDBOX_GATE_OFFSET(n) (0x100 * ((n) + 1))

#define SANDBOX_CODE_SELECTOR 0x23
#define SANDBOX_DATA_SELECTOR 0x2b

/* The helper finds the guest window's memfd on this descriptor. */
#define SANDBOX_WINDOW_FD 3

#endif
