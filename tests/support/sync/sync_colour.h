/* The colour the flipping part shows at a music position, and that the benchmark expects
 * from its own render: white on odd groups of four rows, counted through the order list, so
 * that every fourth row (0.3 to 0.5 s in most modules) the picture reacts to the sound. */
#ifndef SYNC_COLOUR_H
#define SYNC_COLOUR_H

static inline int sync_lit(int order, int row) { return ((order + row / 4) & 1) != 0; }

#endif
