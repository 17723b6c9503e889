/*
 * Signals a failed check as a line-sized allocation followed by a deliberate crash.
 */
#include "probe.h"

void fail_at(const StartFrame *f, int line) {
    kp_alloc(f, (uint32_t)line * 4096u);
    __asm__ volatile("ud2");
}
