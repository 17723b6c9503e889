/* Shows one frame and returns. */
#include <korvanel_part.h>

void part_main(const StartFrame *frame, uint32_t *infoBlockCell) {
    HostInfoBlock *info = kp_info(infoBlockCell);
    for (uint32_t i = 0; i < info->width * info->height; ++i) info->frameBuffer[i] = 0;
    kp_present(frame);
}
/* Defines part_entry, the entry point krvtool looks for; without it the part is refused. */
KP_DEFINE_ENTRY(part_main);
