// krvtool new DIR: a starter demo that builds with the installed CMake package and plays.
#include <png.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "archive_builder.h"
#include "commands.h"
#include "messages.h"
#include "starter_files.h"

namespace fs = std::filesystem;

namespace {

// Stops at the first zero byte and leaves it out, so it suits text only.
std::vector<uint8_t> bytesOf(const char* text) {
    return std::vector<uint8_t>(text, text + std::char_traits<char>::length(text));
}

// rgb must hold 320 * 200 * 3 = 192000 bytes, which isn't checked here. The row stride of 0 tells
// libpng that the rows follow each other without padding.
bool writePng(const fs::path& path, const std::vector<uint8_t>& rgb) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 320;
    image.height = 200;
    image.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

}  // namespace

int newCommand(int argc, char** argv) {
    // A leading '-' is taken for a mistyped option; a directory of such a name can be given as
    // ./-name.
    if (argc != 2 || argv[1][0] == '-') return usageError("new");
    const fs::path dir = argv[1];
    // Must name every file written below, as one left out would be overwritten without a word.
    const char* names[] = {"CMakeLists.txt", "demo.manifest", "hello.c", "tune.mod", "title.png"};
    std::error_code ec;
    // All names are tested before anything is made, so a refusal changes nothing. The directory
    // itself may exist already.
    for (const char* name : names)
        if (fs::exists(dir / name, ec))
            return fail("'%s' exists already; nothing was written", (dir / name).c_str());
    fs::create_directories(dir, ec);
    if (ec) return fail("can't make '%s': %s", dir.c_str(), ec.message().c_str());
    // Stops at the first write that fails; files written before it stay in the directory.
    bool ok = writeWholeFile((dir / "CMakeLists.txt").string(), bytesOf(kStarterCMakeLists)) &&
              writeWholeFile((dir / "demo.manifest").string(), bytesOf(kStarterManifest)) &&
              writeWholeFile((dir / "hello.c").string(), bytesOf(kStarterPart)) &&
              writeWholeFile((dir / "tune.mod").string(), starterModule()) &&
              writePng(dir / "title.png", starterPicture());
    if (!ok) return fail("can't write the starter demo into '%s'", dir.c_str());
    std::printf(
        "A starter demo is in %s. Build and play it with\n"
        "  cmake -S %s -B %s/build && cmake --build %s/build && korvanel %s/build/demo.krv\n",
        dir.c_str(), dir.c_str(), dir.c_str(), dir.c_str(), dir.c_str());
    return 0;
}
