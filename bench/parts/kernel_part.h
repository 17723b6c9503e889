/* A benchmark part: an idle gate call brackets the timed frames, so the player can time the
   kernel alone. */
#include "kernel_run.h"
#include "korvanel_part.h"

static uint16_t frame[KERNEL_WIDTH * KERNEL_HEIGHT];

void part_main(const StartFrame *f, uint32_t *cell) {
    (void)cell;
    KERNEL_RUN(frame, kp_idle(f));
}
KP_DEFINE_ENTRY(part_main);
