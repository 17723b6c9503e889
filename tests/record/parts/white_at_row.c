/* Draws as fast as it can: black frames until the music reaches SYNC_ORDER, SYNC_ROW, then
 * white ones. It asks where the music is before it draws, as a demo that syncs would. */
#include "korvanel_part.h"

static void fill(const HostInfoBlock *info, uint16_t colour) {
    for (uint32_t y = 0; y < info->height; ++y) {
        uint16_t *row = (uint16_t *)((uint8_t *)info->frameBuffer + y * info->pitch);
        for (uint32_t x = 0; x < info->width; ++x) row[x] = colour;
    }
}

void part_main(const StartFrame *frame, uint32_t *infoBlockCell) {
    const HostInfoBlock *info = kp_info(infoBlockCell);
    const uint32_t target = SYNC_ORDER * 256 + SYNC_ROW + 1;
    const uint16_t white = kp_rgb(info, 255, 255, 255);
    int32_t whiteFrames = 0;
    for (int32_t n = 0; n < 3000 && whiteFrames < 10; ++n) {
        const int reached = kp_music_position(frame) >= target;
        fill(info, reached ? white : 0);
        kp_present(frame);
        whiteFrames += reached;
    }
}

KP_DEFINE_ENTRY(part_main);
