/* A Gouraud-shaded torus turning in front of a starfield: vertices are rotated, lit and
 * projected in x87 floating point, triangles are drawn far to near after a bucket sort. */
#include "show.h"

/* NU steps go round the ring and NV round the tube, giving 392 vertices and 784 triangles.
   Triangle indices must stay below 32768, because the bucket heads are signed 16-bit values. */
#define NU 28
#define NV 14
#define VERTICES (NU * NV)
#define TRIANGLES (VERTICES * 2)
#define BUCKETS 512
#define STARS 160

KP_DEFINE_ENTRY(part_main);

typedef struct {
    float x, y, z;
} Vec;
typedef struct {
    float x, y, light;
} Screen;
typedef struct {
    uint16_t a, b, c;
} Triangle;

/* Positions, normals and triangles are built once. The screen points, depths, ramp and bucket
   lists are rebuilt for each frame, while the star positions carry over from one frame to the
   next. */
typedef struct {
    Vec position[VERTICES], normal[VERTICES];
    Screen screen[VERTICES];
    float depth[VERTICES];
    Triangle triangles[TRIANGLES];
    uint16_t order[TRIANGLES], next[TRIANGLES];
    /* Each bucket heads a linked list of triangles that continues through next. */
    int16_t head[BUCKETS];
    uint16_t ramp[256];
    int32_t starX[STARS], starY[STARS], starSpeed[STARS];
} Scene;

/* fistpl rounds by the FPU's current rounding mode, to nearest by default, where a C cast would
   truncate. It pops the value, hence the st clobber. */
static inline int32_t round_x87(float x) {
    int32_t r;
    __asm__("fistpl %0" : "=m"(r) : "t"(x) : "st");
    return r;
}

static void make_torus(Scene *sc) {
    for (int u = 0; u < NU; ++u) {
        float a = (float)u * (6.2831853f / NU), ca = kp_cos(a), sa = kp_sin(a);
        for (int v = 0; v < NV; ++v) {
            float b = (float)v * (6.2831853f / NV), cb = kp_cos(b), sb = kp_sin(b);
            int i = u * NV + v;
            sc->normal[i] = (Vec){ca * cb, sa * cb, sb};
            /* The ring has radius 1 and the tube 0.42, so no point lies farther than 1.42 from the
               centre. */
            sc->position[i] = (Vec){ca * (1.0f + 0.42f * cb), sa * (1.0f + 0.42f * cb), 0.42f * sb};
            /* The modulo joins the last step to the first and closes the surface in both
               directions. */
            int u1 = (u + 1) % NU, v1 = (v + 1) % NV;
            /* Both triangles of a quad share the diagonal from i and run round in the same
               direction, so one sign test in draw_torus works for all of them. */
            sc->triangles[i * 2] = (Triangle){(uint16_t)i, (uint16_t)(u1 * NV + v), (uint16_t)(u1 * NV + v1)};
            sc->triangles[i * 2 + 1] = (Triangle){(uint16_t)i, (uint16_t)(u1 * NV + v1),
                                                  (uint16_t)(u * NV + v1)};
        }
    }
}

typedef struct {
    float m[3][3];
} Matrix;

/* Turns about x first, then y, then z. As a pure rotation it keeps lengths, so normals can go
   through the same matrix as positions. */
static Matrix rotation(float ax, float ay, float az) {
    float cx = kp_cos(ax), sx = kp_sin(ax), cy = kp_cos(ay), sy = kp_sin(ay), cz = kp_cos(az),
          sz = kp_sin(az);
    Matrix r = {{{cy * cz, cz * sx * sy - cx * sz, cx * cz * sy + sx * sz},
                 {cy * sz, cx * cz + sx * sy * sz, cx * sy * sz - cz * sx},
                 {-sy, cy * sx, cx * cy}}};
    return r;
}

static Vec apply(const Matrix *m, Vec v) {
    return (Vec){m->m[0][0] * v.x + m->m[0][1] * v.y + m->m[0][2] * v.z,
                 m->m[1][0] * v.x + m->m[1][1] * v.y + m->m[1][2] * v.z,
                 m->m[2][0] * v.x + m->m[2][1] * v.y + m->m[2][2] * v.z};
}

static void transform(Scene *sc, float t) {
    Matrix m = rotation(t * 0.021f, t * 0.013f, t * 0.008f);
    const Vec light = {-0.45f, -0.55f, -0.70f};
    const Vec half = {-0.24f, -0.29f, -0.93f}; /* between the light and the viewer */
    /* The distance stays between 3.1 and 4.1. With a reach of 1.42, z is at least about 1.68, so
       the divisions below never meet zero. */
    float distance = 3.6f + 0.5f * kp_sin(t * 0.01f);
    for (int i = 0; i < VERTICES; ++i) {
        Vec p = apply(&m, sc->position[i]), n = apply(&m, sc->normal[i]);
        float z = p.z + distance;
        sc->depth[i] = z;
        sc->screen[i].x = 160.0f + 190.0f * p.x / z;
        sc->screen[i].y = 100.0f + 190.0f * p.y / z;
        float d = n.x * light.x + n.y * light.y + n.z * light.z;
        float h = n.x * half.x + n.y * half.y + n.z * half.z;
        if (d < 0) d = 0;
        if (h < 0) h = 0;
        /* Five squarings raise h to the 32nd power, which narrows the highlight to normals close
           to the half vector. */
        h *= h;
        h *= h;
        h *= h;
        h *= h;
        h *= h; /* h^32 */
        /* Ambient, diffuse and highlight can add up to about 314, so the sum is capped at the last
           ramp entry. */
        float l = 24.0f + 170.0f * d + 120.0f * h;
        sc->screen[i].light = l > 255.0f ? 255.0f : l;
    }
}

/* Fills one triangle row by row, interpolating light along the edges and then across the row. The
   corners are passed by value, so sorting them leaves the shared screen points alone. */
static void fill_triangle(const Show *s, const uint16_t *ramp, Screen a, Screen b, Screen c) {
    Screen t;
    /* Three compare-and-swap steps leave a on top, b in the middle and c at the bottom. */
    if (b.y < a.y) {
        t = a;
        a = b;
        b = t;
    }
    if (c.y < a.y) {
        t = a;
        a = c;
        c = t;
    }
    if (c.y < b.y) {
        t = b;
        b = c;
        c = t;
    }
    /* Drops slivers less than half a row high and keeps the slope divisions away from zero. */
    if (c.y - a.y < 0.5f) return;
    float longX = (c.x - a.x) / (c.y - a.y), longL = (c.light - a.light) / (c.y - a.y);
    /* Rounding y + 0.5 gives the first row at or below the corner: 10.2 becomes 11. The end row is
       excluded, so triangles meeting at that height neither overlap nor leave a gap. */
    int32_t y0 = round_x87(a.y + 0.5f), y2 = round_x87(c.y + 0.5f);
    if (y0 < 0) y0 = 0;
    if (y2 > s->height) y2 = s->height;
    for (int32_t y = y0; y < y2; ++y) {
        float fy = (float)y;
        float xl = a.x + (fy - a.y) * longX, ll = a.light + (fy - a.y) * longL, xr, lr;
        /* Here b.y lies below the current row, which itself is not above a.y, so the divisor is
           positive. */
        if (fy < b.y) {
            float k = (fy - a.y) / (b.y - a.y);
            xr = a.x + (b.x - a.x) * k;
            lr = a.light + (b.light - a.light) * k;
        } else {
            float dy = c.y - b.y;
            /* With a flat bottom edge there is no height to divide by, so the row ends at c. */
            float k = dy > 0.001f ? (fy - b.y) / dy : 1.0f;
            xr = b.x + (c.x - b.x) * k;
            lr = b.light + (c.light - b.light) * k;
        }
        /* The long edge may be on either side; its light has to be swapped along with its x. */
        if (xr < xl) {
            float q = xl;
            xl = xr;
            xr = q;
            q = ll;
            ll = lr;
            lr = q;
        }
        int32_t x0 = round_x87(xl + 0.5f), x1 = round_x87(xr + 0.5f);
        if (x1 <= x0) continue;
        /* Light is stepped in 16.16 fixed point. A non-empty pixel span means xr is greater than
           xl, so the division is valid. */
        int32_t li = round_x87(ll * 65536.0f), step = round_x87((lr - ll) * 65536.0f / (xr - xl));
        /* Pixels cut off at the left still advance the light: x0 = -10 adds ten steps. */
        if (x0 < 0) {
            li += step * -x0;
            x0 = 0;
        }
        if (x1 > s->width) x1 = s->width;
        uint16_t *row = show_row(s, y);
        for (int32_t x = x0; x < x1; ++x, li += step) {
            int32_t l = li >> 16;
            /* The span starts at a rounded pixel rather than exactly on the edge, so the light can
               run slightly past its end values and is clamped to the ramp. */
            row[x] = ramp[l < 0 ? 0 : l > 255 ? 255 : l];
        }
    }
}

static void draw_torus(const Show *s, Scene *sc) {
    for (int i = 0; i < BUCKETS; ++i) sc->head[i] = -1;
    for (int i = 0; i < TRIANGLES; ++i) {
        const Triangle *tr = &sc->triangles[i];
        Screen a = sc->screen[tr->a], b = sc->screen[tr->b], c = sc->screen[tr->c];
        /* In screen coordinates, where y points down, triangles facing the viewer give a negative
           cross product. Those facing away or with no area are skipped. */
        if ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) >= 0) continue;
        /* The key is the sum of the three depths scaled to the buckets: three depths of 3.6 give
           10.8 * 512 / 18, about 307. */
        int32_t key = round_x87((sc->depth[tr->a] + sc->depth[tr->b] + sc->depth[tr->c]) * (BUCKETS / 18.0f));
        key = key < 0 ? 0 : key >= BUCKETS ? BUCKETS - 1 : key;
        /* An empty bucket's -1 is stored as 0xFFFF, which the drawing loop turns back into the end
           of the list. */
        sc->next[i] = (uint16_t)sc->head[key];
        sc->head[key] = (int16_t)i;
    }
    /* Larger keys are farther away, so going downwards lets near triangles cover far ones. Within
       one bucket the order is simply the reverse of insertion. */
    for (int k = BUCKETS - 1; k >= 0; --k)
        for (int i = sc->head[k]; i >= 0; i = sc->next[i] == 0xFFFF ? -1 : sc->next[i]) {
            const Triangle *tr = &sc->triangles[i];
            fill_triangle(s, sc->ramp, sc->screen[tr->a], sc->screen[tr->b], sc->screen[tr->c]);
        }
}

static void draw_sky(const Show *s, Scene *sc, int32_t fade) {
    /* The sky covers the whole picture and so also erases the previous frame. */
    for (int32_t y = 0; y < s->height; ++y) {
        uint16_t c = kp_rgb(s->info, (uint32_t)((10 + y / 5) * fade >> 8),
                            (uint32_t)((4 + y / 10) * fade >> 8), (uint32_t)((40 + y / 3) * fade >> 8));
        uint16_t *row = show_row(s, y);
        for (int32_t x = 0; x < s->width; ++x) row[x] = c;
    }
    for (int i = 0; i < STARS; ++i) {
        /* Star x has eight fraction bits, so speeds of 64, 160 and 256 are 1/4, 5/8 and 1 pixel.
           Stars move per drawn frame, not by the clock. */
        sc->starX[i] -= sc->starSpeed[i];
        if (sc->starX[i] < 0) sc->starX[i] += 320 << 8;
        int32_t x = sc->starX[i] >> 8, y = sc->starY[i];
        uint32_t b = (uint32_t)((60 + sc->starSpeed[i] / 2) * fade >> 8);
        if (x < s->width && y < s->height) show_row(s, y)[x] = kp_rgb(s->info, b, b, b);
    }
}

static void make_ramp(const Show *s, uint16_t *ramp, int32_t fade, int32_t t) {
    int32_t warm = 128 + sine256[(t / 3) & 255]; /* slowly from violet to amber */
    for (int32_t l = 0; l < 256; ++l) {
        int32_t r = l * (160 + warm / 3) / 255, g = l * l / 300 + l * warm / 1200,
                b = l * (255 - warm / 2) / 255;
        /* Above 200 an equal amount is added to all channels, pulling the highlight towards white.
           The sums can pass 255 before they reach kp_rgb_faded. */
        int32_t shine = l > 200 ? (l - 200) * 4 : 0;
        r += shine;
        g += shine;
        b += shine;
        ramp[l] = kp_rgb_faded(s->info, r, g, b, fade);
    }
}

void part_main(const StartFrame *frame, uint32_t *infoBlockCell) {
    Show s;
    show_begin(&s, frame, infoBlockCell, 1, 70 * 17, 4, 0, 64);
    Scene *sc = show_alloc(&s, sizeof(Scene));
    if (!sc) return;
    /* The sine table must be filled before the first make_ramp, which reads it. */
    show_make_sine();
    make_torus(sc);
    /* A fixed seed gives the same starfield on each run. */
    uint32_t seed = 12345;
    for (int i = 0; i < STARS; ++i) {
        seed = seed * 1103515245u + 12345u;
        sc->starX[i] = (int32_t)((seed >> 8) % (320u << 8));
        seed = seed * 1103515245u + 12345u;
        sc->starY[i] = (int32_t)((seed >> 8) % 200u);
        sc->starSpeed[i] = 64 + (int32_t)((seed >> 4) % 3u) * 96;
    }
    while (show_running(&s)) {
        int32_t t = show_time(&s), fade = show_fade(&s);
        make_ramp(&s, sc->ramp, fade, t);
        /* The sky goes down before the torus, and transform must run before draw_torus, which
           reads its screen points and depths. */
        draw_sky(&s, sc, fade);
        transform(sc, (float)t);
        draw_torus(&s, sc);
        show_present(&s);
    }
}
