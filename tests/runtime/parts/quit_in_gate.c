/* Presents a frame and then only waits in the idle gate: a quit must end it there. */
#include "korvanel_part.h"

void part_main(const StartFrame *f, uint32_t *cell) {
    (void)cell;
    kp_present(f);
    for (;;) kp_idle(f);
}
KP_DEFINE_ENTRY(part_main);
