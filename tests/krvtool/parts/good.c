/* Draws one frame and returns: an image that krvtool check must pass. */
#include <korvanel_part.h>

void part_main(const StartFrame *frame, uint32_t *infoBlockCell) {
    HostInfoBlock *info = kp_info(infoBlockCell);
    memset(info->frameBuffer, 0, info->pitch * info->height);
    kp_present(frame);
}

KP_DEFINE_ENTRY(part_main);
