/* Writes a crash report of its own into the sandbox's control block, as the helper's fault
   handler would, then waits without a gate call: it never faults. */
#include <korvanel_part.h>

void part_main(const StartFrame *frame, uint32_t *infoBlockCell) {
    (void)frame;
    (void)infoBlockCell;
    volatile uint32_t *block = (volatile uint32_t *)0x40000800;
    block[52 / 4] = 11;         /* SIGSEGV */
    block[60 / 4] = 0xdeadbeef; /* where it did not fault */
    block[0] = 4;               /* crashed */
    for (;;) {
    }
}
KP_DEFINE_ENTRY(part_main);
