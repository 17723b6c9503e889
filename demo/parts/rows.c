/* Rays and rings that move on the rows of the music: every new row turns the rays a step,
 * the kick rows flash, the snare rows swap the colours, and each order has its own look.
 * The position comes from the music gate; without music a clock of the song's tempo stands in. */
#include "show.h"

#define FIRST_ORDER 4
/* Tenths of a frame keep the division in integers: frame 84 gives 84 * 10 / 84 = row 10. */
#define FRAMES_PER_ROW_X10 84 /* a row is 120 ms, 8.4 frames */

KP_DEFINE_ENTRY(part_main);

/* fpatan divides st(1) by st(0), taking the quadrant from both signs, and pops one register. The
   st(1) clobber tells the compiler that y has been consumed. */
static float atan2_x87(float y, float x) {
    float r;
    __asm__("fpatan" : "=t"(r) : "0"(x), "u"(y) : "st(1)");
    return r;
}

typedef struct {
    uint8_t r[2], g[2], b[2];
    int32_t rays;
} Look;

static const Look looks[2] = {
    {{255, 30}, {120, 10}, {20, 60}, 8},
    {{40, 10}, {200, 20}, {255, 70}, 12},
};

static void make_palette(const Show *s, uint16_t *palette, const Look *look, int32_t swap, int32_t flash,
                         int32_t fade) {
    for (int32_t i = 0; i < 256; ++i) {
        /* Bit 7 of the index picks the colour side and the low seven bits are the distance. At
           distance 0 the scale is 319/256, at 127 it is 65/256, so a channel of 255 runs from 317
           down to 64 before the flash is added. */
        int32_t side = ((i >> 7) ^ swap) & 1, glow = 255 - (i & 127) * 2; /* bright at the centre */
        int32_t r = look->r[side] * (64 + glow) >> 8, g = look->g[side] * (64 + glow) >> 8,
                b = look->b[side] * (64 + glow) >> 8;
        r += flash;
        g += flash;
        b += flash;
        palette[i] = kp_rgb_faded(s->info, r, g, b, fade);
    }
}

/* Writes 16 bytes with the terminator, which must fit the caller's buffer. Only the last digit of
   the order is shown. */
static void format_position(char *out, int32_t order, int32_t row) {
    const char *prefix = "ORDER ";
    while (*prefix) *out++ = *prefix++;
    *out++ = (char)('0' + order % 10);
    const char *middle = "  ROW ";
    while (*middle) *out++ = *middle++;
    *out++ = (char)('0' + row / 10 % 10);
    *out++ = (char)('0' + row % 10);
    *out = 0;
}

void part_main(const StartFrame *frame, uint32_t *infoBlockCell) {
    Show s;
    show_begin(&s, frame, infoBlockCell, 1, 70 * 17, 6, 0, 64);
    uint8_t *angle = show_alloc(&s, 320 * 200);
    uint8_t *radius = show_alloc(&s, 320 * 200);
    uint16_t *palette = show_alloc(&s, 256 * 2);
    if (!angle || !radius || !palette) return;
    for (int32_t y = 0; y < 200; ++y)
        for (int32_t x = 0; x < 320; ++x) {
            float dx = (float)(x - 160), dy = (float)(y - 100);
            float r = kp_sqrt(dx * dx + dy * dy);
            /* The angle runs from -128 to 128 in 256ths of a turn. Adding 256 makes it positive
               before truncation, and the cast to a byte then wraps it, so -128 and 128 both become
               128. */
            angle[y * 320 + x] = (uint8_t)(int32_t)(atan2_x87(dy, dx) * (256.0f / 6.2831853f) + 256.0f);
            /* The farthest corner is about 188 pixels from the centre, so radii fit a byte. */
            radius[y * 320 + x] = (uint8_t)(r > 255.0f ? 255 : (int32_t)r);
        }

    int32_t lastRow = -1, turn = 0, flash = 0, swap = 0, ringPhase = 0;
    while (show_running(&s)) {
        int32_t t = show_time(&s), fade = show_fade(&s);
        /* A music position is order * 256 + row plus one, which leaves 0 free to mean that no
           music plays. */
        int32_t now = s.position ? (int32_t)s.position - 1 : FIRST_ORDER * 256 + t * 10 / FRAMES_PER_ROW_X10;
        /* The clock counts plain rows, so they are split into orders here. At t = 840 it has
           counted 100 rows: 1024 + 100 becomes 1024 + 256 + 36, which is order 5, row 36. */
        if (!s.position) now = (now & ~255) + ((now & 255) / 64) * 256 + (now & 63); /* 64 rows an order */
        int32_t order = now >> 8, row = now & 255;
        /* Starting lastRow at -1 makes the first frame count as a new row. If several rows pass
           between two frames, only one step is taken. */
        if (row != lastRow) {
            lastRow = row;
            turn += 9;
            if (row % 4 == 0) flash = row % 16 == 0 ? 200 : 120;
            if (row % 16 == 4 || row % 16 == 12) swap ^= 1;
        }
        const Look *look = &looks[order & 1];
        make_palette(&s, palette, look, swap, flash, fade);
        /* Fades after the palette has used it, so the row's first frame shows the full flash; 200
           dies away over 13 frames. */
        flash = flash > 16 ? flash - 16 : 0;
        ringPhase += 2;

        uint8_t spin = (uint8_t)(turn + t / 2);
        for (int32_t y = 0; y < s.height; ++y) {
            uint16_t *out = show_row(&s, y);
            const uint8_t *a = angle + y * 320, *r = radius + y * 320;
            for (int32_t x = 0; x < s.width; ++x) {
                /* Multiplying the byte angle by the ray count and dropping eight bits gives the
                   sector number, whose lowest bit alternates. With 8 rays, angle 100 gives 800 >>
                   8 = 3, an odd sector. Adding a quarter of the radius bends the rays into
                   spirals. */
                uint32_t ray = ((uint32_t)(uint8_t)(a[x] + spin + (r[x] >> 2)) * (uint32_t)look->rays >> 8) &
                               1;
                /* Rings are 16 pixels wide and move outwards as the phase grows; the added 256
                   keeps the difference positive before the shift. */
                uint32_t ring = ((uint32_t)(r[x] + 256 - (ringPhase & 255)) >> 4) & 1;
                uint32_t depth = r[x] > 127 ? 127 : r[x];
                out[x] = palette[((ray ^ ring) << 7) | depth];
            }
        }

        /* Sixteen lamps for the rows of a bar, and the position itself. */
        for (int32_t k = 0; k < 16; ++k) {
            int32_t lit = k == row % 16;
            uint16_t c = lit ? kp_rgb(s.info, 255 * fade >> 8, 255 * fade >> 8, 200 * fade >> 8)
                             : kp_rgb(s.info, 40 * fade >> 8, 40 * fade >> 8, 60 * fade >> 8);
            for (int32_t y = 186; y < 194; ++y) {
                uint16_t *out = show_row(&s, y);
                /* Lamps are 13 pixels wide in steps of 16; the three gap pixels are written back
                   unchanged. */
                for (int32_t x = 0; x < 16; ++x) out[32 + k * 16 + x] = x < 13 ? c : out[32 + k * 16 + x];
            }
        }
        char text[20];
        format_position(text, order, row);
        draw_text(&s, 8, 8, 1, kp_rgb(s.info, 255 * fade >> 8, 255 * fade >> 8, 255 * fade >> 8), text);
        show_present(&s);
    }
}
