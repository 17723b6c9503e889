/* Draws as fast as it can, black or white by where the music is: the colour flips with every
 * fourth row (see sync_colour.h), so a run shows the picture against the sound many times,
 * from the first second on. It asks where the music is before it draws, as a demo that syncs
 * would, and ends after FLIP_SECONDS. */
#include "korvanel_part.h"
#include "sync_colour.h"

static void fill(const HostInfoBlock *info, uint16_t colour) {
    for (uint32_t y = 0; y < info->height; ++y) {
        uint16_t *row = (uint16_t *)((uint8_t *)info->frameBuffer + y * info->pitch);
        for (uint32_t x = 0; x < info->width; ++x) row[x] = colour;
    }
}

void part_main(const StartFrame *frame, uint32_t *infoBlockCell) {
    const HostInfoBlock *info = kp_info(infoBlockCell);
    const uint16_t white = kp_rgb(info, 255, 255, 255);
    uint32_t position = kp_music_position(frame);
    /* Read after the first gate call, which brings the counter up to date. */
    const int32_t start = kp_ticks(frame);
    for (;;) {
        /* "QMX3" answers order * 256 + row + 1, and 0 before the music plays. */
        const int lit = position && sync_lit((int)((position - 1) >> 8), (int)((position - 1) & 255));
        fill(info, lit ? white : 0);
        kp_present(frame);
        if (kp_ticks(frame) - start > FLIP_SECONDS * 70) return;
        position = kp_music_position(frame);
    }
}

KP_DEFINE_ENTRY(part_main);
