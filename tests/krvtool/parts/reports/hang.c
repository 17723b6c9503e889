/* Draws one frame, then spins without a gate call. */
#include <korvanel_part.h>

volatile uint32_t turns;

__attribute__((noinline)) static void spin_forever(void) {
    for (;;) turns++; /* at: hang */
}

void part_main(const StartFrame *frame, uint32_t *infoBlockCell) {
    HostInfoBlock *info = kp_info(infoBlockCell);
    for (uint32_t i = 0; i < info->width * info->height; ++i) info->frameBuffer[i] = 0;
    kp_present(frame);
    spin_forever();
}
KP_DEFINE_ENTRY(part_main);
