/* What every part of the sample demo shares: frame pacing on the tick counter, the end of
 * its time (a music position, or a number of ticks without music), fades, tables and text. */
#ifndef DEMO_SHOW_H
#define DEMO_SHOW_H

#include "korvanel_part.h"

typedef struct {
    const StartFrame *frame;
    HostInfoBlock *info;
    uint16_t *pixels;
    uint32_t pitch; /* in pixels */
    int32_t width, height;
    int32_t startTick, nextTick;
    int32_t ticksPerFrame;
    int32_t maxFrames;   /* the part's time when no music plays */
    int32_t endPosition; /* order * 256 + row at which it ends while music plays */
    int32_t rowsPerOrder;
    int32_t rowsLeft;  /* to endPosition; -1 until the music has been asked */
    uint32_t position; /* the last answer of "QMX3" */
    int32_t frames;    /* presented so far */
} Show;

#define SHOW_FADE_FRAMES 35

void show_begin(Show *s, const StartFrame *frame, uint32_t *infoBlockCell, int32_t ticksPerFrame,
                int32_t maxFrames, int32_t endOrder, int32_t endRow, int32_t rowsPerOrder);
/* Asks the music where it is; 0 when the part's time is up. */
int show_running(Show *s);
/* Frames of 1/70 s since the part began, by the clock rather than by frames drawn. */
int32_t show_time(const Show *s);
/* 0..256: brightness for fading in at the start and out towards the end. */
int32_t show_fade(const Show *s);
/* Presents the frame and waits for the tick of the next one. */
void show_present(Show *s);

static inline uint16_t *show_row(const Show *s, int32_t y) { return s->pixels + (uint32_t)y * s->pitch; }

/* Whole-part memory from the memory gate; a part cannot go on without it. */
void *show_alloc(Show *s, uint32_t bytes);

/* A 256-step sine, amplitude 127, filled once by each part. */
extern int8_t sine256[256];
void show_make_sine(void);

int32_t text_width(const char *text, int32_t scale);
void draw_text(const Show *s, int32_t x, int32_t y, int32_t scale, uint16_t colour, const char *text);

#endif
