/* Writes a mark into every byte of the guest window's fixed page that the sandbox's own
 * words leave free, for a part of the next archive to find. */
#include "../../../src/platform/sandbox/control_block.h"
#include "hostile.h"
#include "traces.h"

void part_main(const StartFrame *f, uint32_t *cell) {
    (void)f;
    (void)cell;
    volatile uint8_t *page = (volatile uint8_t *)TRACES_PAGE;
    for (uint32_t at = 0; at < TRACES_PAGE_SIZE; ++at)
        if (!traces_in_control_block(at)) page[at] = TRACES_MARK;
}
KP_DEFINE_ENTRY(part_main);
