/* Draws as fast as it can: black frames until the music reaches WHITE_ORDER, WHITE_ROW, then
 * white ones. It asks where the music is before it draws, as a demo that syncs would. It
 * ends after WHITE_PRESENTS white frames when that is given, else two seconds after it
 * turned white, so the sound after the row can be looked at too; or after twenty seconds
 * without the music getting there. */
#include "korvanel_part.h"

static void fill(const HostInfoBlock *info, uint16_t colour) {
    for (uint32_t y = 0; y < info->height; ++y) {
        uint16_t *row = (uint16_t *)((uint8_t *)info->frameBuffer + y * info->pitch);
        for (uint32_t x = 0; x < info->width; ++x) row[x] = colour;
    }
}

void part_main(const StartFrame *frame, uint32_t *infoBlockCell) {
    const HostInfoBlock *info = kp_info(infoBlockCell);
    const uint32_t target = WHITE_ORDER * 256 + WHITE_ROW + 1; /* as "QMX3" answers */
    const uint16_t white = kp_rgb(info, 255, 255, 255);
    int reached = kp_music_position(frame) >= target;
    /* Read after the first gate call, which brings the counter up to date. */
    const int32_t start = kp_ticks(frame);
    int32_t whiteSince = reached ? start : 0, whitePresents = 0;
    for (;;) {
        fill(info, reached ? white : 0);
        kp_present(frame);
        whitePresents += reached;
#ifdef WHITE_PRESENTS
        if (whitePresents == WHITE_PRESENTS) return;
#endif
        const int32_t now = kp_ticks(frame);
        if (reached ? now - whiteSince > 2 * 70 : now - start > 20 * 70) return;
        if (!reached && kp_music_position(frame) >= target) {
            reached = 1;
            whiteSince = kp_ticks(frame);
        }
    }
}

KP_DEFINE_ENTRY(part_main);
