/* The last part brings its own music: it hands the jingle in its data to the music gate,
 * then plays a plasma with a waving scroller until the jingle reaches its final chord.
 * The jingle's start sets the clock to 140 ticks a second, so a frame is two ticks. */
#include "show.h"

#include "../font5x7.h"

KP_DEFINE_ENTRY(part_main);

extern const uint8_t jingle_module[], jingle_module_end[];

static const char scroller[] = "THANKS FOR WATCHING!   ALL MADE FROM SOURCE WITH KRVTOOL";

#define SCALE 3

/* The three channels read one sine wave 85 and 170 entries apart, about a third of a turn each, so
   their peaks fall in different parts of the palette. Each sample lies between 1 and 255 before
   the channel scaling, and a fade of 256 leaves it unchanged. */
static void make_palette(const Show *s, uint16_t *palette, int32_t fade) {
    for (int32_t i = 0; i < 256; ++i) {
        int32_t r = 128 + sine256[i], g = 128 + sine256[(i + 85) & 255], b = 128 + sine256[(i + 170) & 255];
        r = r * 5 / 8;
        g = g * 3 / 8;
        b = b * 3 / 4;
        palette[i] = kp_rgb(s->info, (uint32_t)(r * fade >> 8), (uint32_t)(g * fade >> 8),
                            (uint32_t)(b * fade >> 8));
    }
}

static void draw_plasma(const Show *s, const uint16_t *palette, int32_t t) {
    /* 320 entries are enough because show_begin caps the width at 320. */
    uint8_t columns[320];
    for (int32_t x = 0; x < s->width; ++x)
        columns[x] = (uint8_t)(sine256[(x * 2 + t) & 255] + sine256[(x + t * 3) / 2 & 255]);
    for (int32_t y = 0; y < s->height; ++y) {
        /* Sums wrap modulo 256 on purpose: the palette is built from whole sine turns, so its end
           meets its start without a visible edge. */
        uint8_t rowPart = (uint8_t)(sine256[(y * 3 - t * 2) & 255] + sine256[(y + t) & 255] / 2);
        uint16_t *out = show_row(s, y);
        for (int32_t x = 0; x < s->width; ++x)
            out[x] = palette[(uint8_t)(columns[x] + rowPart + sine256[(x + y + t * 4) & 255] / 2 + t)];
    }
}

static void draw_scroller(const Show *s, int32_t t, uint16_t colour, uint16_t shadow) {
    int32_t length = (int32_t)sizeof scroller - 1;
    int32_t span = length * 6 * SCALE;
    /* At t = 0 the first letter stands at x = 320, just off screen, and then moves 2.5 pixels a
       frame. The 56 letters span 1008 pixels, so the text has gone by frame 532, within the limit
       of 630. */
    int32_t offset = t * 5 / 2 - 320; /* the text enters from the right, once */
    for (int32_t x = 0; x < s->width; ++x) {
        int32_t tx = x + offset;
        if (tx < 0 || tx >= span) continue;
        int32_t column = (tx / SCALE) % 6;
        /* A cell is six columns wide, five of glyph and one of gap. */
        if (column == 5) continue;
        char c = scroller[tx / (6 * SCALE)];
        const uint8_t *glyph = font_glyph(c);
        int32_t top = 130 + sine256[(x + t * 3) & 255] * 24 / 128;
        for (int32_t gy = 0; gy < 7 * SCALE; ++gy) {
            if ((glyph[gy / SCALE] >> (4 - column)) & 1) {
                int32_t y = top + gy;
                /* Testing y + 2 covers both the shadow row and the letter row. */
                if (y + 2 < s->height && y >= 0) {
                    show_row(s, y + 2)[x < 318 ? x + 2 : x] = shadow;
                    show_row(s, y)[x] = colour;
                }
            }
        }
    }
}

void part_main(const StartFrame *frame, uint32_t *infoBlockCell) {
    /* Comes before show_begin, so the start tick is read after the jingle has been handed over. */
    kp_play_module(frame, jingle_module, (uint32_t)(jingle_module_end - jingle_module));
    Show s;
    show_begin(&s, frame, infoBlockCell, 2, 70 * 9, 2, 0, 32);
    uint16_t *palette = show_alloc(&s, 256 * 2);
    if (!palette) return;
    show_make_sine();
    while (show_running(&s)) {
        int32_t t = show_time(&s), fade = show_fade(&s);
        make_palette(&s, palette, fade);
        draw_plasma(&s, palette, t);
        uint32_t w = (uint32_t)(255 * fade >> 8);
        const char *title = "KORVANEL";
        /* The black copy must come first, since the bright title overlaps it two pixels up and to
           the left. */
        draw_text(&s, (s.width - text_width(title, 5)) / 2 + 2, 34, 5, kp_rgb(s.info, 0, 0, 0), title);
        draw_text(&s, (s.width - text_width(title, 5)) / 2, 32, 5, kp_rgb(s.info, w, w, w), title);
        draw_scroller(&s, t, kp_rgb(s.info, w, w, (uint32_t)(180 * fade >> 8)), kp_rgb(s.info, 0, 0, 0));
        show_present(&s);
    }
}
