/*
 * Serialises a Module into an XM image in memory, in the order the format fixes: header, patterns,
 * then each instrument followed by its sample. Everything goes through Out, which appends bytes
 * and never goes back, so sizes are computed before the data they describe. The size constants
 * must change along with the fields they count.
 */
#include "xm.h"

#include <algorithm>
#include <cstring>

namespace xm {
namespace {

// Multi-byte values are written low byte first, as XM requires, whatever the host's byte order.
struct Out {
    std::vector<uint8_t> bytes;
    void u8(uint32_t v) { bytes.push_back(uint8_t(v)); }
    void u16(uint32_t v) {
        u8(v);
        u8(v >> 8);
    }
    void u32(uint32_t v) {
        u16(v);
        u16(v >> 16);
    }
    // Fixed width: longer text is cut, shorter text is filled with zeros, and a full field has no
    // terminator.
    void text(const std::string& s, size_t width) {
        for (size_t i = 0; i < width; ++i) u8(i < s.size() ? uint8_t(s[i]) : 0);
    }
    void zeros(size_t n) { bytes.insert(bytes.end(), n, 0); }
};

void writePattern(Out& out, const Pattern& p) {
    out.u32(9);  // pattern header length
    out.u8(0);   // packing type
    out.u16(uint32_t(p.rows));
    // Five bytes a cell with no packing: 64 rows of 10 channels take 3200. Note numbers stay below
    // 0x80, the bit that would mark a packed cell.
    out.u16(uint32_t(p.cells.size() * 5));
    for (const Cell& c : p.cells) {
        out.u8(c.note);
        out.u8(c.instrument);
        out.u8(c.volume);
        out.u8(c.effect);
        out.u8(c.param);
    }
}

void writeEnvelope(Out& out, const Envelope& e) {
    // The format reserves 12 points, so unused ones are written as zeros and further ones are
    // dropped.
    for (size_t i = 0; i < 12; ++i) {
        out.u16(i < e.points.size() ? e.points[i].first : 0);
        out.u16(i < e.points.size() ? e.points[i].second : 0);
    }
}

void writeInstrument(Out& out, const Instrument& in) {
    const Envelope none;
    const bool hasEnvelope = !in.volumeEnvelope.points.empty();
    // Counts from this field through the 22 reserved zeros below; readers use it to find the
    // sample header.
    out.u32(263);  // instrument header size with its sample-header fields
    out.text(in.name, 22);
    out.u8(0);
    out.u16(1);     // one sample
    out.u32(40);    // sample header size
    out.zeros(96);  // every note plays sample 0
    writeEnvelope(out, in.volumeEnvelope);
    writeEnvelope(out, none);
    out.u8(uint32_t(std::min<size_t>(in.volumeEnvelope.points.size(), 12)));
    out.u8(0);
    out.u8(uint32_t(std::max(in.volumeEnvelope.sustain, 0)));
    out.u8(0);
    out.u8(0);
    out.zeros(3);  // panning envelope sustain and loop
    // Bit 0 turns the envelope on and bit 1 its sustain point. A sustain of -1 is stored as 0
    // above, so only this flag tells it from point 0.
    out.u8(hasEnvelope ? (in.volumeEnvelope.sustain >= 0 ? 3u : 1u) : 0u);
    out.u8(0);
    out.u8(0);  // vibrato type: sine
    out.u8(in.vibratoSweep);
    out.u8(in.vibratoDepth);
    out.u8(in.vibratoRate);
    out.u16(in.fadeout);
    out.zeros(22);

    // Lengths count bytes; 16-bit samples store deltas.
    out.u32(uint32_t(in.pcm.size() * 2));
    out.u32(in.loopStart * 2);
    out.u32(in.loopLength * 2);
    out.u8(in.volume);
    out.u8(uint8_t(in.finetune));
    // Bit 0 is a forward loop, 0x10 marks 16-bit data.
    out.u8((in.loopLength ? 1u : 0u) | 0x10u);
    out.u8(in.panning);
    out.u8(uint8_t(in.relativeNote));
    out.u8(0);
    out.text(in.name, 22);
    int16_t previous = 0;
    for (int16_t s : in.pcm) {
        // Differences wrap modulo 65536: from 32000 to -32000 stores 1536, and the reader's 16-bit
        // addition wraps back to -32000.
        out.u16(uint16_t(uint16_t(s) - uint16_t(previous)));
        previous = s;
    }
}

}  // namespace

std::vector<uint8_t> write(const Module& m) {
    Out out;
    out.text("Extended Module: ", 17);
    out.text(m.name, 20);
    out.u8(0x1A);
    out.text("korvanel compose", 20);
    out.u16(0x0104);
    // Header size counted from this field: 4 bytes, eight 16-bit values and the 256-byte order
    // table.
    out.u32(276);
    out.u16(uint32_t(m.orders.size()));
    out.u16(0);  // restart position
    out.u16(uint32_t(m.channels));
    out.u16(uint32_t(m.patterns.size()));
    out.u16(uint32_t(m.instruments.size()));
    out.u16(1);  // linear frequency table
    out.u16(uint32_t(m.speed));
    out.u16(uint32_t(m.bpm));
    for (size_t i = 0; i < 256; ++i) out.u8(i < m.orders.size() ? m.orders[i] : 0);
    for (const Pattern& p : m.patterns) writePattern(out, p);
    for (const Instrument& in : m.instruments) writeInstrument(out, in);
    return out.bytes;
}

}  // namespace xm
