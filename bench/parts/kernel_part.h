/* A benchmark part: an idle gate call before and after KERNEL_FRAMES frames of KERNEL, so the
   player can time the kernel alone; one frame before warms the caches and maps the frame, as
   the native side's earlier iterations do. */
#include "korvanel_part.h"
#include "kernels.h"

static uint16_t frame[KERNEL_WIDTH * KERNEL_HEIGHT];

void part_main(const StartFrame *f, uint32_t *cell) {
    (void)cell;
    KERNEL(frame, 0);
    kp_idle(f);
    for (int32_t t = 0; t < KERNEL_FRAMES; ++t) KERNEL(frame, t);
    kp_idle(f);
}
KP_DEFINE_ENTRY(part_main);
