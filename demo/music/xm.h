// A tracker module as the composer builds it, and its writer in the XM format.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace xm {

// Note numbers as the format counts them: 1 is C-0, 97 releases the note.
constexpr uint8_t kKeyOff = 97;
constexpr uint8_t note(int semitone, int octave) { return uint8_t(octave * 12 + semitone + 1); }
enum Semitone { C = 0, Cs, D, Ds, E, F, Fs, G, Gs, A, As, B };

struct Cell {
    uint8_t note = 0;
    uint8_t instrument = 0;
    uint8_t volume = 0;  // volume column: 0x10 + 0..64 sets the volume, 0 leaves it
    uint8_t effect = 0;
    uint8_t param = 0;
};

struct Pattern {
    int rows = 64;
    int channels = 0;
    std::vector<Cell> cells;  // row-major
    Pattern(int rowCount, int channelCount)
        : rows(rowCount), channels(channelCount), cells(size_t(rowCount) * size_t(channelCount)) {}
    Cell& at(int row, int channel) { return cells[size_t(row) * size_t(channels) + size_t(channel)]; }
};

struct Envelope {
    std::vector<std::pair<uint16_t, uint16_t>> points;  // (tick, value 0..64)
    int sustain = -1;                                   // point index, or -1
};

struct Instrument {
    std::string name;
    std::vector<int16_t> pcm;  // 16-bit mono
    uint32_t loopStart = 0;
    uint32_t loopLength = 0;  // 0: plays once
    uint8_t volume = 64;
    int8_t relativeNote = 0;
    int8_t finetune = 0;
    uint8_t panning = 128;
    Envelope volumeEnvelope;
    uint16_t fadeout = 0;
    uint8_t vibratoDepth = 0, vibratoRate = 0, vibratoSweep = 0;
};

struct Module {
    std::string name;
    int channels = 0;
    int speed = 6;  // ticks per row
    int bpm = 125;
    std::vector<Pattern> patterns;
    std::vector<uint8_t> orders;
    std::vector<Instrument> instruments;  // instrument 1 is instruments[0]
};

// The module as an XM file image.
std::vector<uint8_t> write(const Module& module);

}  // namespace xm
