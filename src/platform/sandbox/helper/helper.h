/* Internals of korvanel-part, the process that runs one code part. */
#ifndef KORVANEL_PART_HELPER_H
#define KORVANEL_PART_HELPER_H

/* Installs the handlers that report a fault of the part to the player and end the helper. */
int installFaultHandlers(void);

/* Allows futex (wait and wake only), exit and exit_group in the 64-bit and the 32-bit
   system-call tables; anything else traps, an unknown table kills. */
int installSyscallFilter(void);

/* Wakes the player's wait on the control block's state word. Safe in a signal handler. */
void wakePlayer(void);
void exitNow(int code) __attribute__((noreturn));

/* The runner's bytes, and the jump into it in 32-bit mode. */
extern const unsigned char sandbox_runner_start[];
extern const unsigned char sandbox_runner_end[];
void sandbox_enter_part(void) __attribute__((noreturn));

#endif
