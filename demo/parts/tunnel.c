/* A textured tunnel that winds towards the viewer. Per pixel it only looks up: the angle,
 * depth and light of every pixel of a double-size view are tables made once at start. */
#include "show.h"

/* The tables cover twice the screen in each direction, so moving the window over them shifts the
   tunnel's centre without recomputing anything. */
#define VIEW_W 640
#define VIEW_H 400
#define LIGHTS 32

KP_DEFINE_ENTRY(part_main);

static float atan2_x87(float y, float x) {
    float r;
    __asm__("fpatan" : "=t"(r) : "0"(x), "u"(y) : "st(1)");
    return r;
}

static void make_tables(uint8_t *angle, uint8_t *depth, uint8_t *light) {
    for (int32_t y = 0; y < VIEW_H; ++y) {
        for (int32_t x = 0; x < VIEW_W; ++x) {
            float dx = (float)(x - VIEW_W / 2), dy = (float)(y - VIEW_H / 2);
            /* The added half keeps the radius above zero at the centre, where 6000 / r is 12000
               and wraps to 224 as a byte. */
            float r = kp_sqrt(dx * dx + dy * dy) + 0.5f;
            uint32_t i = (uint32_t)(y * VIEW_W + x);
            /* Adding 256 keeps the value positive before truncation; the byte cast then wraps it
               to one turn. */
            angle[i] = (uint8_t)(int32_t)(atan2_x87(dy, dx) * (256.0f / 6.2831853f) + 256.0f);
            depth[i] = (uint8_t)(int32_t)(6000.0f / r);
            /* Light grows with the radius, so the far end of the tunnel is dark: radius 75 gives
               level 16, and from 150 on the last level is used. */
            int32_t l = (int32_t)(r * (LIGHTS / 150.0f));
            light[i] = (uint8_t)(l >= LIGHTS ? LIGHTS - 1 : l);
        }
    }
}

/* Bricks in two tones with bright mortar; values index the colour ramp. */
static void make_texture(uint8_t *texture) {
    for (int32_t v = 0; v < 256; ++v) {
        for (int32_t u = 0; u < 256; ++u) {
            /* Every other course is shifted by half of a 32-pixel brick. */
            int32_t shift = (v / 16) % 2 ? 16 : 0;
            int32_t bu = (u + shift) % 32, bv = v % 16;
            int32_t c;
            /* Brick tones reach at most 40 + 100 + 31 = 171, well below the mortar's 250. */
            if (bu < 2 || bv < 2)
                c = 250;
            else
                c = 40 + (((u + shift) / 32 + v / 16) % 3) * 50 + ((u ^ v) & 31);
            texture[v * 256 + u] = (uint8_t)c;
        }
    }
}

/* Two colour schemes, blended as the part goes on; light is the brightness, 0..256 and more
   on a beat. */
static void make_ramp(const Show *s, uint16_t *ramp, int32_t light, int32_t blend) {
    for (int32_t l = 0; l < LIGHTS; ++l) {
        /* At light 256, level 0 is scaled by 8/256 and level 31 by 256/256. A beat can push the
           factor to 320/256, which is why the channels are capped at 255 below. */
        int32_t k = (l + 1) * light / LIGHTS;
        for (int32_t c = 0; c < 256; ++c) {
            int32_t r0 = c < 128 ? c : 255, g0 = c < 128 ? c / 3 : c - 64, b0 = c < 192 ? 40 + c / 2 : c;
            int32_t r1 = c / 4, g1 = c < 160 ? c : 160 + (c - 160) / 2, b1 = c < 96 ? 60 + c : 200 + c / 5;
            int32_t r = (r0 * (256 - blend) + r1 * blend) >> 8, g = (g0 * (256 - blend) + g1 * blend) >> 8,
                    b = (b0 * (256 - blend) + b1 * blend) >> 8;
            r = r * k >> 8;
            g = g * k >> 8;
            b = b * k >> 8;
            ramp[l * 256 + c] = kp_rgb(s->info, (uint32_t)(r > 255 ? 255 : r), (uint32_t)(g > 255 ? 255 : g),
                                       (uint32_t)(b > 255 ? 255 : b));
        }
    }
}

void part_main(const StartFrame *frame, uint32_t *infoBlockCell) {
    Show s;
    show_begin(&s, frame, infoBlockCell, 1, 70 * 14, 2, 0, 64);
    uint8_t *angle = show_alloc(&s, VIEW_W * VIEW_H);
    uint8_t *depth = show_alloc(&s, VIEW_W * VIEW_H);
    uint8_t *light = show_alloc(&s, VIEW_W * VIEW_H);
    uint8_t *texture = show_alloc(&s, 256 * 256);
    uint16_t *ramp = show_alloc(&s, LIGHTS * 256 * 2);
    if (!angle || !depth || !light || !texture || !ramp) return;
    show_make_sine();
    /* Both table builders run once before the loop, which only reads their results. */
    make_tables(angle, depth, light);
    make_texture(texture);

    int32_t lastRow = -1, beat = 0;
    while (show_running(&s)) {
        int32_t t = show_time(&s);
        /* The kick starts with the tune's second order: from then on every beat lights up. */
        if (s.position) {
            int32_t order = (int32_t)(s.position - 1) >> 8, row = (int32_t)(s.position - 1) & 255;
            /* lastRow keeps the flash from restarting on each frame drawn within the same row. */
            if (row != lastRow && order >= 1 && row % 4 == 0) beat = 64;
            lastRow = row;
        }
        /* The beat multiplies the fade, so it cannot light up a picture that has faded to black.
           The blend starts near 0, the first colour scheme, and swings slowly up to 255 and back. */
        make_ramp(&s, ramp, show_fade(&s) * (256 + beat) >> 8, 128 - sine256[(t / 3 + 64) & 255]);
        /* A beat of 64 loses 6 a frame and is gone after 11 frames. */
        beat = beat > 6 ? beat - 6 : 0;
        /* ox stays within 41..279 and oy within 21..179. With a screen of at most 320 x 200 the
           window ends by column 598 and row 378, inside the tables, so the pixel loop needs no
           bounds checks. */
        int32_t ox = 160 + sine256[(t * 3 / 2) & 255] * 120 / 128;
        int32_t oy = 100 + sine256[(t + 64) & 255] * 80 / 128;
        uint8_t turn = (uint8_t)(t + (sine256[(t / 2) & 255] >> 1));
        uint8_t travel = (uint8_t)(t * 3);
        for (int32_t y = 0; y < s.height; ++y) {
            uint16_t *out = show_row(&s, y);
            uint32_t i = (uint32_t)((y + oy) * VIEW_W + ox);
            for (int32_t x = 0; x < s.width; ++x, ++i) {
                /* The byte casts wrap both coordinates to the 256 x 256 texture. Adding turn
                   rotates the walls, and adding travel moves the bricks along the tunnel. */
                uint32_t u = (uint8_t)(angle[i] + turn), v = (uint8_t)(depth[i] + travel);
                out[x] = ramp[light[i] * 256 + texture[v * 256 + u]];
            }
        }
        show_present(&s);
    }
}
