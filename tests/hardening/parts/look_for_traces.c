/* Looks for the marks leave_traces.c left in the fixed page during an earlier run; what it
 * finds, it tells through the memory gate, whose log line the test looks for. */
#include "../../../src/platform/sandbox/control_block.h"
#include "hostile.h"
#include "traces.h"

void part_main(const StartFrame *f, uint32_t *cell) {
    (void)cell;
    const volatile uint32_t *words = (const volatile uint32_t *)TRACES_PAGE;
    uint32_t found = 0;
    for (uint32_t at = 0; at < TRACES_PAGE_SIZE; at += 4) {
        /* The tick counter goes on from one run to the next, whatever a part wrote there. */
        if (traces_in_control_block(at) || at == SANDBOX_TICK_COUNTER - TRACES_PAGE) continue;
        found += words[at / 4] == TRACES_MARK * 0x01010101u;
    }
    if (found) kp_alloc(f, found * 4096u - 1);
}
KP_DEFINE_ENTRY(part_main);
