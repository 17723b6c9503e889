/*
 * Builds the two tunes as patterns of cells, which xm::write can then turn into a file. Small
 * helpers each lay one part, such as pads, drums or bass, into a pattern through put. A later put
 * on the same row and channel replaces the earlier note, so the order of the helper calls matters
 * where parts share a channel. Variations start as copies of a finished pattern and change a few
 * rows. Chords and melodies are tables of note numbers, so transposing is plain addition of
 * semitones.
 */
#include "songs.h"

#include "instruments.h"

namespace songs {
namespace {

using namespace xm;

// Starts at 1 because 0 in a cell means no instrument. The order must match the list in
// withInstruments, or parts play with the wrong sound.
enum Ins : uint8_t { kKick = 1, kSnare, kHat, kCrash, kBass, kLead, kPad, kPluck, kBell };

// Takes 0 to 64: 64 becomes 0x50. Larger values would run into other commands of the volume
// column.
uint8_t vol(int v) { return uint8_t(0x10 + v); }

// Rows outside the pattern are skipped, but the channel is not checked and must be below
// p.channels. Without a volume the column stays empty and the instrument's own volume applies.
void put(Pattern& p, int row, int channel, uint8_t n, uint8_t instrument, int volume = -1) {
    if (row < 0 || row >= p.rows) return;
    Cell& c = p.at(row, channel);
    c.note = n;
    c.instrument = n == kKeyOff ? 0 : instrument;
    c.volume = volume < 0 ? 0 : vol(volume);
}

// Stored as note numbers, so adding 12 goes up an octave.
struct Chord {
    uint8_t root;      // bass root, octave 1 or 2
    uint8_t tones[3];  // pad voicing around C-4
};

// A minor: Am, F, C, G, one bar (16 rows) each.
const Chord kMinor[4] = {
    {note(A, 1), {note(A, 3), note(C, 4), note(E, 4)}},
    {note(F, 1), {note(A, 3), note(C, 4), note(F, 4)}},
    {note(C, 2), {note(G, 3), note(C, 4), note(E, 4)}},
    {note(G, 1), {note(G, 3), note(B, 3), note(D, 4)}},
};

// The note may also be kKeyOff, which ends the phrase.
struct Melody {
    int row;
    uint8_t n;
};

// Fills three neighbouring channels from firstChannel, one per chord tone, at the start of each
// bar. The chords repeat after four bars.
void pads(Pattern& p, const Chord* chords, int rowsPerBar, int firstChannel, int volume) {
    for (int bar = 0; bar * rowsPerBar < p.rows; ++bar)
        for (int v = 0; v < 3; ++v)
            put(p, bar * rowsPerBar, firstChannel + v, chords[bar % 4].tones[v], kPad, volume);
}

void fourOnTheFloor(Pattern& p, int channel, int from, int to) {
    for (int r = from; r < to; r += 4) put(p, r, channel, note(C, 4), kKick, 64);
}

// With 16 rows to a bar this hits rows 4, 12, 20 and so on: beats two and four.
void backbeat(Pattern& p, int channel, int rowsPerBar) {
    for (int r = rowsPerBar / 4; r < p.rows; r += rowsPerBar / 2) put(p, r, channel, note(C, 4), kSnare, 56);
}

// Volume climbs towards 60 without reaching it. From row 56 of 64 the steps are 20, 25, 30 up to
// 55; multiplying before the integer division keeps them even.
void snareRoll(Pattern& p, int channel, int from) {
    for (int r = from; r < p.rows; ++r)
        put(p, r, channel, note(C, 4), kSnare, 20 + (r - from) * 40 / (p.rows - from));
}

// Accents fall on the row halfway between beats; with sixteenths on, the remaining rows get quiet
// hits.
void hats(Pattern& p, int channel, int from, bool sixteenths) {
    for (int r = from; r < p.rows; ++r) {
        if (r % 4 == 2)
            put(p, r, channel, note(C, 4), kHat, 48);
        else if (sixteenths)
            put(p, r, channel, note(C, 4), kHat, 18);
    }
}

// One note every two rows, so the eight offsets span one bar of 16. Row 26 is in the second bar at
// offset index 5: F-1 plus 7 semitones gives C-2.
void bassLine(Pattern& p, int channel, const Chord* chords) {
    static const int offsets[8] = {0, 0, 12, 0, 0, 7, 12, 10};
    for (int r = 0; r < p.rows; r += 2)
        put(p, r, channel, uint8_t(chords[(r / 16) % 4].root + offsets[(r / 2) % 8]), kBass, 52);
}

// Runs through the three tones, then repeats them an octave higher, a cycle of six rows. Rows
// count from the pattern's start, so each bar enters the cycle elsewhere: row 16 begins with the
// middle tone, two octaves up.
void arpeggio(Pattern& p, int channel, const Chord* chords, int from, int volume) {
    for (int r = from; r < p.rows; ++r) {
        const Chord& c = chords[(r / 16) % 4];
        put(p, r, channel, uint8_t(c.tones[r % 3] + 12 * ((r / 3) % 2) + 12), kPluck, volume);
    }
}

void melody(Pattern& p, int channel, const Melody* m, int count) {
    for (int i = 0; i < count; ++i) put(p, m[i].row, channel, m[i].n, kLead, 50);
}

const Melody kMelodyA[] = {
    {0, note(A, 4)},  {4, note(C, 5)},  {6, note(D, 5)},  {8, note(E, 5)},  {12, note(G, 5)},
    {14, note(E, 5)}, {16, note(F, 5)}, {22, note(E, 5)}, {24, note(C, 5)}, {28, note(A, 4)},
    {32, note(G, 4)}, {36, note(C, 5)}, {40, note(E, 5)}, {42, note(D, 5)}, {44, note(C, 5)},
    {48, note(D, 5)}, {54, note(B, 4)}, {56, note(G, 4)}, {60, note(D, 5)}, {63, kKeyOff},
};
const Melody kMelodyB[] = {
    {0, note(E, 5)},  {2, note(A, 5)},  {6, note(G, 5)},  {8, note(E, 5)},  {10, note(D, 5)},
    {12, note(E, 5)}, {16, note(C, 5)}, {20, note(F, 5)}, {22, note(E, 5)}, {24, note(C, 5)},
    {28, note(A, 4)}, {30, note(C, 5)}, {32, note(G, 5)}, {36, note(E, 5)}, {38, note(G, 5)},
    {40, note(C, 6)}, {44, note(B, 5)}, {46, note(G, 5)}, {48, note(D, 5)}, {56, note(B, 4)},
    {60, note(G, 4)}, {63, kKeyOff},
};

template <size_t N>
constexpr int count(const Melody (&)[N]) {
    // Takes the length from the table itself, so adding notes needs no other change.
    return int(N);
}

// Both tunes share one set of instruments, numbered as Ins says.
Module withInstruments(const char* name, int channels, int bpm) {
    Module m;
    m.name = name;
    m.channels = channels;
    m.speed = 6;
    m.bpm = bpm;
    // Built from left to right, which also fixes the order in which the drums use up the shared
    // noise.
    m.instruments = {instruments::kick(),  instruments::snare(), instruments::hat(),
                     instruments::crash(), instruments::bass(),  instruments::lead(),
                     instruments::pad(),   instruments::pluck(), instruments::bell()};
    return m;
}

}  // namespace

Module mainSong() {
    Module m = withInstruments("Korvanel Sample", 10, 125);
    // The pad takes channels 6, 7 and 8, so crash is set to 9 by hand.
    enum Ch { kick, snare, hat, bass, lead, arp, pad, crash = 9 };

    Pattern intro(64, m.channels);
    pads(intro, kMinor, 16, pad, 40);
    hats(intro, hat, 32, false);
    arpeggio(intro, arp, kMinor, 32, 20);
    put(intro, 60, kick, note(C, 4), kKick, 40);
    put(intro, 62, kick, note(C, 4), kKick, 52);

    Pattern build(64, m.channels);
    pads(build, kMinor, 16, pad, 40);
    fourOnTheFloor(build, kick, 0, 64);
    bassLine(build, bass, kMinor);
    hats(build, hat, 0, false);
    arpeggio(build, arp, kMinor, 0, 26);

    Pattern groove(64, m.channels);
    pads(groove, kMinor, 16, pad, 36);
    fourOnTheFloor(groove, kick, 0, 64);
    backbeat(groove, snare, 16);
    // Must follow the backbeat: both write row 60, and the roll's volume of 40 is to replace the
    // 56 there.
    snareRoll(groove, snare, 56);
    hats(groove, hat, 0, true);
    bassLine(groove, bass, kMinor);
    arpeggio(groove, arp, kMinor, 0, 30);
    put(groove, 0, crash, note(C, 4), kCrash, 48);

    Pattern themeA = groove;
    // Removes the copied roll. That also clears the backbeat's hit on row 60, so backbeat is laid
    // again on the next line.
    for (int r = 56; r < 64; ++r) themeA.at(r, snare) = Cell{};
    backbeat(themeA, snare, 16);
    melody(themeA, lead, kMelodyA, count(kMelodyA));

    Pattern breakdown(64, m.channels);
    pads(breakdown, kMinor, 16, pad, 48);
    for (int bar = 0; bar < 4; ++bar) {
        put(breakdown, bar * 16, kick, note(C, 4), kKick, 64);
        put(breakdown, bar * 16 + 8, kick, note(C, 4), kKick, 56);
        put(breakdown, bar * 16, bass, kMinor[bar].root, kBass, 56);
        // The bell borrows the crash channel, which has no crash in this pattern.
        put(breakdown, bar * 16 + 4, crash, note(C, 4), kBell, 28);
    }
    arpeggio(breakdown, arp, kMinor, 0, 44);
    // Hits at 30, 36, 42 and 48 lead up to the roll, which starts again from 20 at row 56.
    for (int r = 48; r < 56; r += 2) put(breakdown, r, snare, note(C, 4), kSnare, 30 + (r - 48) * 3);
    snareRoll(breakdown, snare, 56);

    // Starts from groove and not from themeA, so the closing snare roll stays in.
    Pattern themeB = groove;
    melody(themeB, lead, kMelodyB, count(kMelodyB));
    put(themeB, 32, crash, note(C, 4), kCrash, 40);

    Pattern outro(64, m.channels);
    for (int v = 0; v < 3; ++v) put(outro, 0, pad + v, kMinor[0].tones[v], kPad, 48);
    put(outro, 0, kick, note(C, 4), kKick, 64);
    put(outro, 0, crash, note(C, 4), kCrash, 56);
    put(outro, 0, bass, kMinor[0].root, kBass, 56);
    put(outro, 0, lead, note(A, 4), kLead, 44);
    put(outro, 0, arp, note(E, 5), kBell, 40);
    put(outro, 8, arp, note(A, 5), kBell, 30);
    put(outro, 16, arp, note(C, 6), kBell, 22);
    put(outro, 24, arp, note(E, 6), kBell, 16);
    // Releases all channels at once; the remaining 24 rows leave time for the fade-outs.
    for (int ch = 0; ch < m.channels; ++ch) put(outro, 40, ch, kKeyOff, 0);

    m.patterns = {intro, build, groove, themeA, breakdown, themeB, outro};
    m.orders = {0, 1, 2, 3, 4, 5, 6};
    return m;
}

// Three patterns of 32 rows at 140 bpm: 96 rows of about 0.107 s, or 10.3 seconds.
Module jingle() {
    Module m = withInstruments("Korvanel Jingle", 7, 140);
    // The pad has only channels 5 and 6 here, so the jingle plays the upper two tones of each
    // chord.
    enum Ch { kick, snare, hat, bass, bell, pad };
    // C major: C, Am, F, G, one bar of 8 rows each.
    const Chord major[4] = {
        {note(C, 2), {note(G, 3), note(C, 4), note(E, 4)}},
        {note(A, 1), {note(A, 3), note(C, 4), note(E, 4)}},
        {note(F, 1), {note(A, 3), note(C, 4), note(F, 4)}},
        {note(G, 1), {note(G, 3), note(B, 3), note(D, 4)}},
    };
    // 0 writes nothing, so the previous bell note rings on; it is not a release.
    const uint8_t tune[32] = {
        note(C, 5), 0, note(E, 5), note(G, 5), 0,          note(E, 5), note(C, 6), 0,
        note(A, 5), 0, note(E, 5), 0,          note(C, 5), 0,          note(E, 5), 0,
        note(F, 5), 0, note(A, 5), note(C, 6), 0,          note(A, 5), note(F, 5), 0,
        note(G, 5), 0, note(B, 5), 0,          note(D, 6), 0,          note(B, 5), note(G, 5),
    };

    Pattern play(32, m.channels);
    for (int r = 0; r < 32; ++r) {
        const Chord& c = major[r / 8];
        if (r % 8 == 0)
            for (int v = 0; v < 2; ++v) put(play, r, pad + v, c.tones[v + 1], kPad, 40);
        if (r % 4 == 0) put(play, r, kick, note(C, 4), kKick, 60);
        if (r % 8 == 4) put(play, r, snare, note(C, 4), kSnare, 48);
        if (r % 2 == 1) put(play, r, hat, note(C, 4), kHat, 40);
        // The root on even rows and its octave on odd ones.
        put(play, r, bass, uint8_t(c.root + (r % 2 ? 12 : 0)), kBass, 48);
        if (tune[r]) put(play, r, bell, tune[r], kBell, 52);
    }
    Pattern second = play;
    // The crash shares the snare channel; row 0 is free because the snare first plays on row 4.
    put(second, 0, snare, note(C, 4), kCrash, 44);
    // Volumes 58 to 61, just under the limit of 64. Row 28 replaces the snare copied from play.
    for (int r = 28; r < 32; ++r) put(second, r, snare, note(C, 4), kSnare, 30 + r);

    Pattern ending(32, m.channels);
    put(ending, 0, kick, note(C, 4), kKick, 64);
    put(ending, 0, snare, note(C, 4), kCrash, 56);
    put(ending, 0, bass, note(C, 2), kBass, 56);
    for (int v = 0; v < 2; ++v) put(ending, 0, pad + v, major[0].tones[v + 1], kPad, 48);
    const uint8_t last[4] = {note(C, 5), note(E, 5), note(G, 5), note(C, 6)};
    // C, E, G, C on rows 0, 2, 4 and 6, fading through 56, 50, 44 and 38.
    for (int i = 0; i < 4; ++i) put(ending, i * 2, bell, last[i], kBell, 56 - i * 6);
    for (int ch = 0; ch < m.channels; ++ch) put(ending, 24, ch, kKeyOff, 0);

    m.patterns = {play, second, ending};
    m.orders = {0, 1, 2};
    return m;
}

}  // namespace songs
