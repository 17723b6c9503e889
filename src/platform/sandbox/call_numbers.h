/* The numbers the player, the part helper's C and its 32-bit assembly must agree on beyond
 * the control block's layout: the system calls the filter lets through, the futex
 * operations the two sides use, and the gates. Plain macros, for all three languages. */
#ifndef KORVANEL_SANDBOX_CALL_NUMBERS_H
#define KORVANEL_SANDBOX_CALL_NUMBERS_H

/* System-call numbers of both tables, spelt out: the i386 ones are not in the 64-bit headers. */
#define SANDBOX_NR64_FUTEX 202
#define SANDBOX_NR64_EXIT 60
#define SANDBOX_NR64_EXIT_GROUP 231
#define SANDBOX_NR32_FUTEX 240
#define SANDBOX_NR32_EXIT 1
#define SANDBOX_NR32_EXIT_GROUP 252
/* Set in the number of a call from the x32 table. */
#define SANDBOX_X32_SYSCALL_BIT 0x40000000

/* The only futex operations allowed. The futex word lies in a shared mapping, so neither
   carries the private flag. */
#define SANDBOX_FUTEX_WAIT 0
#define SANDBOX_FUTEX_WAKE 1

/* Gates by their order in the StartFrame; a gate's stub posts its number in the gate word. */
#define SANDBOX_MEMORY_GATE 0
#define SANDBOX_MUSIC_GATE 1
#define SANDBOX_IDLE_GATE_1 2
#define SANDBOX_IDLE_GATE_2 3
#define SANDBOX_PRESENT_GATE 4
#define SANDBOX_IDLE_GATE_3 5
#define SANDBOX_IDLE_GATE_4 6
#define SANDBOX_GATE_COUNT 7

#endif
