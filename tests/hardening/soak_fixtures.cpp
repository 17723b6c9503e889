// soak_fixtures OUTDIR: the soak archive's data: tiny.mod, a four-channel module of one
// pattern with one short looping sample, and gradient.pic, a 64 x 40 picture entry.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

std::vector<uint8_t> tinyModule() {
    std::vector<uint8_t> m(20 + 31 * 30 + 2 + 128 + 4, 0);
    const char title[] = "soak";
    for (size_t i = 0; i < sizeof title - 1; ++i) m[i] = uint8_t(title[i]);
    uint8_t* sample = &m[20];
    sample[22] = 0;  // length 16 words, big-endian
    sample[23] = 16;
    sample[25] = 64;  // volume
    sample[29] = 16;  // loop length 16 words: the note sounds on
    m[950] = 1;       // song length: one order
    m[951] = 127;
    m[1080] = 'M', m[1081] = '.', m[1082] = 'K', m[1083] = '.';
    std::vector<uint8_t> pattern(64 * 4 * 4, 0);
    // Row 0, channel 0: sample 1 at period 428 (C-2).
    pattern[0] = 0x01;
    pattern[1] = 0xAC;
    pattern[2] = 0x10;
    m.insert(m.end(), pattern.begin(), pattern.end());
    for (int i = 0; i < 32; ++i) m.push_back(uint8_t(i < 16 ? 0x40 : 0xC0));
    return m;
}

std::vector<uint8_t> gradientPicture() {
    const int w = 64, h = 40;
    std::vector<uint8_t> p(32, 0);
    p[8] = 0, p[9] = w, p[10] = 0, p[11] = h;  // big-endian width and height
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint16_t v = uint16_t((x / 2) << 11 | (y & 63) << 5 | ((x + y) & 31));
            p.push_back(uint8_t(v));
            p.push_back(uint8_t(v >> 8));
        }
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: soak_fixtures OUTDIR\n");
        return 2;
    }
    std::string dir = argv[1];
    return writeFile(dir + "/tiny.mod", tinyModule()) && writeFile(dir + "/gradient.pic", gradientPicture())
               ? 0
               : 1;
}
