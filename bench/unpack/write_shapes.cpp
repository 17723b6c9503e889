// Writes the entries of the synthetic archive into DIR: code and data of a large part, and
// full-screen pictures, in the shapes the host-buffer benchmark unpacks.
#include <cstdio>
#include <string>

#include "unpack/shapes.h"

namespace {

bool write(const std::string& path, const unpack_shapes::Bytes& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = f && std::fclose(f) == 0 && ok;
    if (!ok) std::fprintf(stderr, "unpack_write_shapes: can't write %s\n", path.c_str());
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: unpack_write_shapes DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    constexpr size_t kPicture = 640 * 480 * 2;  // a 16-bit full-screen picture
    bool ok = write(dir + "/unpack_code.bin", unpack_shapes::codeLike(2 << 20));
    for (unsigned i = 1; i <= 4; ++i)
        ok = write(dir + "/unpack_picture" + std::to_string(i) + ".bin",
                   unpack_shapes::pictureLike(kPicture, 10 + i)) &&
             ok;
    return ok ? 0 : 1;
}
