/* A part that says it ran: one memory request of MARK bytes, one frame, a far return. */
#include "korvanel_part.h"

void part_main(const StartFrame *f, uint32_t *cell) {
    (void)cell;
    kp_alloc(f, MARK);
    kp_present(f);
}
KP_DEFINE_ENTRY(part_main);
