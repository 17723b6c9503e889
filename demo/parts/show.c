/*
 * Runs the frame loop of a part and draws its text. show_begin must come first, as it fills the
 * Show that the other calls read; a part then loops on show_running, draws, and calls
 * show_present. Time is taken from the tick counter, so a slow frame makes the motion skip rather
 * than slow down. show_running also stores the rows left until the end, which show_fade uses to
 * darken the picture in time with the music.
 */
#include "show.h"

#include "../font5x7.h"

int8_t sine256[256];

void show_begin(Show *s, const StartFrame *frame, uint32_t *infoBlockCell, int32_t ticksPerFrame,
                int32_t maxFrames, int32_t endOrder, int32_t endRow, int32_t rowsPerOrder) {
    s->frame = frame;
    s->info = kp_info(infoBlockCell);
    s->pixels = s->info->frameBuffer;
    /* The host's pitch is in bytes, while rows are stepped in 16-bit pixels. */
    s->pitch = s->info->pitch / 2;
    s->width = (int32_t)s->info->width;
    s->height = (int32_t)s->info->height;
    if (s->width > 320) s->width = 320;
    if (s->height > 200) s->height = 200;
    s->ticksPerFrame = ticksPerFrame;
    s->maxFrames = maxFrames;
    s->endPosition = endOrder * 256 + endRow;
    s->rowsPerOrder = rowsPerOrder;
    s->rowsLeft = -1;
    s->position = 0;
    s->frames = 0;
    kp_idle(frame); /* brings the counter up to date first */
    s->startTick = kp_ticks(frame);
    s->nextTick = s->startTick + ticksPerFrame;
}

int show_running(Show *s) {
    /* The frame limit holds even while music plays, so a part ends at whichever comes first. */
    if (show_time(s) >= s->maxFrames) return 0;
    s->position = kp_music_position(s->frame);
    if (!s->position) {
        s->rowsLeft = -1;
        return 1;
    }
    int32_t now = (int32_t)s->position - 1;
    int32_t order = now >> 8, row = now & 255;
    int32_t endOrder = s->endPosition >> 8, endRow = s->endPosition & 255;
    /* With an end at order 6, row 0 and 64 rows an order, order 5, row 60 leaves 64 + 0 - 60 = 4
       rows. */
    s->rowsLeft = (endOrder - order) * s->rowsPerOrder + endRow - row;
    return now < s->endPosition;
}

int32_t show_time(const Show *s) { return (kp_ticks(s->frame) - s->startTick) / s->ticksPerFrame; }

int32_t show_fade(const Show *s) {
    int32_t t = show_time(s);
    int32_t in = t * 256 / SHOW_FADE_FRAMES;
    int32_t left = s->maxFrames - t;
    /* A row lasts about 8.4 frames at the demo's tempo. */
    if (s->rowsLeft >= 0 && s->rowsLeft * 8 < left) left = s->rowsLeft * 8;
    int32_t out = left * 256 / SHOW_FADE_FRAMES;
    /* The smaller ramp wins, so a part too short for both fades peaks below 256. */
    int32_t f = in < out ? in : out;
    if (f < 0) f = 0;
    return f > 256 ? 256 : f;
}

void show_present(Show *s) {
    kp_present(s->frame);
    ++s->frames;
    kp_wait_ticks(s->frame, s->nextTick);
    s->nextTick += s->ticksPerFrame;
    /* After a stall, drop the lost frames instead of racing to catch up. */
    if (kp_ticks(s->frame) - s->nextTick > 4 * s->ticksPerFrame)
        s->nextTick = kp_ticks(s->frame) + s->ticksPerFrame;
}

/* On failure the frame limit becomes 0, so show_running returns 0 at its next call. Callers still
   have to test the pointer before using it. */
void *show_alloc(Show *s, uint32_t bytes) {
    void *p = kp_alloc(s->frame, bytes);
    if (!p) {
        /* Nothing to draw with: end the part cleanly. */
        s->maxFrames = 0;
    }
    return p;
}

void show_make_sine(void) {
    for (int i = 0; i < 256; ++i) sine256[i] = (int8_t)(kp_sin((float)i * (6.2831853f / 256.0f)) * 127.0f);
}

int32_t text_width(const char *text, int32_t scale) {
    int32_t n = 0;
    while (text[n]) ++n;
    /* The gap after the last letter is not counted: 8 letters at scale 5 give 47 * 5 = 235. */
    return n ? (n * 6 - 1) * scale : 0;
}

void draw_text(const Show *s, int32_t x, int32_t y, int32_t scale, uint16_t colour, const char *text) {
    for (; *text; ++text, x += 6 * scale) {
        const uint8_t *glyph = font_glyph(*text);
        for (int32_t gy = 0; gy < 7 * scale; ++gy) {
            int32_t py = y + gy;
            if (py < 0 || py >= s->height) continue;
            uint16_t *row = show_row(s, py);
            uint8_t bits = glyph[gy / scale];
            /* Clipping is done per pixel, so text may hang over any edge. Bit 4 of a glyph row is
               its leftmost column. */
            for (int32_t gx = 0; gx < 5 * scale; ++gx) {
                int32_t px = x + gx;
                if (px >= 0 && px < s->width && (bits >> (4 - gx / scale)) & 1) row[px] = colour;
            }
        }
    }
}
