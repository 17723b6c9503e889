/*
 * Supplies the starter demo's contents: three texts held as raw strings, and a tune and a picture
 * computed in memory and returned by value. File names tie the texts together: the CMake text
 * turns hello.c into hello.img and title.png into title.pic, and the manifest loads those two and
 * tune.mod. An output name changed in the CMake text has to change in the manifest too.
 */
#include "starter_files.h"

#include <cstddef>

const char kStarterCMakeLists[] = R"(# Builds demo.krv from the part, the picture and the tune:
#   cmake -S . -B build && cmake --build build && korvanel build/demo.krv
cmake_minimum_required(VERSION 3.20)
project(starter_demo NONE)
find_package(Korvanel REQUIRED)

korvanel_add_part(hello SOURCES hello.c)
korvanel_add_picture(title PNG title.png)
# Files the build makes are named as DEPENDS; the others are found from the manifest.
korvanel_add_archive(demo MANIFEST demo.manifest
  DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/hello.img ${CMAKE_CURRENT_BINARY_DIR}/title.pic)
)";

// The operands of music, picture and exe are the entry numbers above them, so renumbering an entry
// means editing both. At a MOD's default speed a row lasts 0.12 seconds, so row 8 comes after
// 0.96.
const char kStarterManifest[] = R"(# The archive: its title, its entries and the script that plays them.
# Paths are looked up next to this file first, then in the build directory.
title "Starter Demo"
entry 1 image hello.img
entry 2 module tune.mod
entry 3 picture title.pic

music 2      # start the tune
picture 3    # load the title picture ...
pop          # ... and show it
wait 0 8     # until the tune reaches order 0, row 8: about a second
exe 1        # load the part ...
pop          # ... and run it until it returns
)";

// The bar is 20 pixels wide and follows the row modulo 16: row 5 lights x 100 to 119.
const char kStarterPart[] = R"(/* A code part: a frame for each tick of the clock, for ten seconds. */
#include <korvanel_part.h>

#define TICKS_PER_SECOND 70 /* the tick counter's rate while no part has loaded music */

void part_main(const StartFrame *frame, uint32_t *infoBlockCell) {
    HostInfoBlock *info = kp_info(infoBlockCell);
    kp_idle(frame); /* brings the tick counter up to date */
    int32_t start = kp_ticks(frame);
    for (;;) {
        int32_t now = kp_ticks(frame);
        int32_t t = now - start;
        if (t >= 10 * TICKS_PER_SECOND) return;
        /* The row of the music: 0 to 63, or 0 while none plays. */
        uint32_t row = frame->musicPosition[1];
        uint8_t *line = (uint8_t *)info->frameBuffer;
        for (uint32_t y = 0; y < info->height; ++y) {
            uint16_t *pixel = (uint16_t *)line;
            for (uint32_t x = 0; x < info->width; ++x) {
                uint32_t bar = (x / 20) == (row % 16) ? 255 : 0;
                pixel[x] = kp_rgb(info, (x + t) & 255, (y + 2 * t) & 255, bar);
            }
            line += info->pitch; /* bytes from one row to the next */
        }
        kp_present(frame);
        /* Like a real demo loop: the next frame waits for the next tick, instead of drawing
           the same moment again as fast as the machine can. */
        kp_wait_ticks(frame, now + 1);
    }
}

KP_DEFINE_ENTRY(part_main);
)";

namespace {

void putBig16(std::vector<uint8_t>& m, size_t at, uint16_t v) {
    m[at] = uint8_t(v >> 8);
    m[at + 1] = uint8_t(v);
}

}  // namespace

std::vector<uint8_t> starterModule() {
    // 20 + 930 + 2 + 128 + 4 = 1084 bytes; two patterns of 1024 follow. The zero fill leaves the
    // other 30 samples empty and the unused cells without notes.
    const size_t kHeader = 20 + 31 * 30 + 2 + 128 + 4;
    const int kOrders = 2, kSampleWords = 32;
    std::vector<uint8_t> m(kHeader + size_t(kOrders) * 64 * 16, 0);
    const char title[] = "starter tune";
    for (size_t i = 0; i + 1 < sizeof title; ++i) m[i] = uint8_t(title[i]);
    const size_t sample = 20;
    putBig16(m, sample + 22, kSampleWords);  // length in words
    m[sample + 25] = 48;                     // volume
    putBig16(m, sample + 28, kSampleWords);  // loop over the whole sample
    m[950] = uint8_t(kOrders);
    m[951] = 127;
    for (int o = 0; o < kOrders; ++o) m[952 + size_t(o)] = uint8_t(o);
    m[1080] = 'M', m[1081] = '.', m[1082] = 'K', m[1083] = '.';
    // Amiga periods of C-2, E-2, G-2 and C-3: an arpeggio, a note every fourth row.
    const uint16_t periods[] = {428, 339, 285, 214};
    for (int o = 0; o < kOrders; ++o)
        for (int row = 0; row < 64; row += 4) {
            uint8_t* cell = &m[kHeader + (size_t(o) * 64 + size_t(row)) * 16];
            // Order 1 starts one step further on: 339, 285, 214, 428.
            const uint16_t period = periods[(row / 4 + o) % 4];
            cell[0] = uint8_t(period >> 8);  // sample 1's high nibble is 0
            cell[1] = uint8_t(period);
            cell[2] = 0x10;  // sample 1, no effect
        }
    // One square-wave cycle: 32 bytes at +48, then 32 at -48 as signed values. A MOD keeps its
    // sample data after the last pattern, so this is appended last, for 3196 bytes in all.
    for (int i = 0; i < kSampleWords * 2; ++i) m.push_back(uint8_t(i < kSampleWords ? 0x30 : 0xD0));
    return m;
}

std::vector<uint8_t> starterPicture() {
    const int w = 320, h = 200;
    std::vector<uint8_t> rgb(size_t(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgb[(size_t(y) * w + size_t(x)) * 3];
            // Inside the 8-pixel border red runs from 6 to 247 across and green from 10 to 243
            // down; the border itself is one flat colour.
            const bool frameEdge = x < 8 || y < 8 || x >= w - 8 || y >= h - 8;
            p[0] = frameEdge ? 255 : uint8_t(x * 255 / w);
            p[1] = frameEdge ? 200 : uint8_t(y * 255 / h);
            p[2] = frameEdge ? 0 : 128;
        }
    return rgb;
}
