// compose main|jingle OUT.xm: writes one of the sample demo's modules.
#include <cstdio>
#include <cstring>

#include "songs.h"

int main(int argc, char** argv) {
    // strcmp gives nonzero for a difference, so the inner test holds when the name is neither of
    // the two.
    if (argc != 3 || (std::strcmp(argv[1], "main") && std::strcmp(argv[1], "jingle"))) {
        std::fprintf(stderr, "Usage: compose main|jingle OUT.xm\n");
        return 2;
    }
    const xm::Module module = std::strcmp(argv[1], "main") ? songs::jingle() : songs::mainSong();
    const std::vector<uint8_t> bytes = xm::write(module);
    FILE* out = std::fopen(argv[2], "wb");
    if (!out) {
        std::perror(argv[2]);
        return 1;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // Buffered bytes may fail to reach the disk only at the close, so its result counts too. It
    // stands first so that a short write still closes the file.
    if (std::fclose(out) != 0 || !ok) {
        std::perror(argv[2]);
        return 1;
    }
    return 0;
}
