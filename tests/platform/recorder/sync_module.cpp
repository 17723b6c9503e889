// Writes the module of the sync test: silence until one note at a known order and row.
#include <cstdio>
#include <cstdlib>

#include "xm.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: record_sync_module ORDER ROW OUT.xm\n");
        return 2;
    }
    const int order = std::atoi(argv[1]), row = std::atoi(argv[2]);
    xm::Module m;
    m.name = "sync";
    m.channels = 2;
    m.speed = 3;  // 60 ms a row at 125 BPM
    m.bpm = 125;
    xm::Instrument square;
    square.name = "square";
    for (int i = 0; i < 32; ++i) square.pcm.push_back(i < 16 ? 20000 : -20000);
    square.loopLength = 32;
    m.instruments.push_back(square);
    for (int p = 0; p <= order; ++p) {
        xm::Pattern pattern(16, m.channels);
        if (p == order) pattern.at(row, 0) = xm::Cell{xm::note(xm::C, 4), 1, 0x10 + 64, 0, 0};
        m.patterns.push_back(pattern);
        m.orders.push_back(uint8_t(p));
    }
    const auto bytes = xm::write(m);
    FILE* f = std::fopen(argv[3], "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "record_sync_module: can't write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
