// krvtool new DIR: a starter demo that builds with the installed CMake package and plays.
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "archive_builder.h"
#include "commands.h"
#include "messages.h"
#include "platform/new_file.h"
#include "sdk_paths.h"
#include "starter_files.h"

namespace fs = std::filesystem;

namespace {

// Stops at the first zero byte and leaves it out, so it suits text only.
std::vector<uint8_t> bytesOf(const char* text) {
    return std::vector<uint8_t>(text, text + std::char_traits<char>::length(text));
}

bool writeBytes(FILE* out, const std::vector<uint8_t>& bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
}

bool writePng(FILE* out, const std::vector<uint8_t>& rgb) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 320;
    image.height = 200;
    image.format = PNG_FORMAT_RGB;
    return png_image_write_to_stdio(&image, out, 0, rgb.data(), 0, nullptr) != 0;
}

struct StarterFile {
    const char* name;
    bool (*write)(FILE* out);
};

const StarterFile kStarterFiles[] = {
    {"CMakeLists.txt", [](FILE* out) { return writeBytes(out, bytesOf(kStarterCMakeLists)); }},
    {"demo.manifest", [](FILE* out) { return writeBytes(out, bytesOf(kStarterManifest)); }},
    {"hello.c", [](FILE* out) { return writeBytes(out, bytesOf(kStarterPart)); }},
    {"tune.mod", [](FILE* out) { return writeBytes(out, starterModule()); }},
    {"title.png", [](FILE* out) { return writePng(out, starterPicture()); }},
};
constexpr size_t kStarterCount = std::size(kStarterFiles);

// Every file is created before a byte is written, each only if nothing of its name is there
// (a file, a link, even a dangling one), in the call that opens it: no file that appears
// meanwhile is ever overwritten, and when one name is taken, nothing is written at all.
int writeStarter(const fs::path& dir) {
    std::string why;
    const int dirFd = platform::openDirectory(dir.string(), why);
    if (dirFd < 0) return fail("can't open '%s': %s", dir.c_str(), why.c_str());
    FILE* files[kStarterCount] = {};
    size_t made = 0;
    platform::Created c;
    for (; made < kStarterCount; ++made) {
        c = platform::createFileAt(dirFd, kStarterFiles[made].name, platform::IfThere::Refuse);
        if (c.fd < 0 || !(files[made] = ::fdopen(c.fd, "wb"))) break;
    }
    bool ok = made == kStarterCount;
    for (size_t i = 0; ok && i < kStarterCount; ++i) ok = kStarterFiles[i].write(files[i]);
    for (size_t i = 0; i < made; ++i) ok = std::fclose(files[i]) == 0 && ok;
    if (!ok)
        for (size_t i = 0; i < made; ++i) ::unlinkat(dirFd, kStarterFiles[i].name, 0);
    ::close(dirFd);
    if (made < kStarterCount && c.taken)
        return fail("'%s' exists already; nothing was written", (dir / kStarterFiles[made].name).c_str());
    if (made < kStarterCount)
        return fail("can't write '%s': %s", (dir / kStarterFiles[made].name).c_str(), c.error.c_str());
    if (!ok) return fail("can't write the starter demo into '%s'", dir.c_str());
    return 0;
}

// A word the shell takes as it is: quoted when it holds anything but the safe characters.
std::string shellQuoted(const std::string& word) {
    const bool plain = !word.empty() && word.find_first_not_of(
                                            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                            "0123456789_./-+=:,@%") == std::string::npos;
    if (plain) return word;
    std::string quoted = "'";
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace

int newCommand(int argc, char** argv) {
    if (argc != 2 || argv[1][0] == '-') return usageError("new");
    const fs::path dir = argv[1];
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return fail("can't make '%s': %s", dir.c_str(), ec.message().c_str());
    if (int failed = writeStarter(dir)) return failed;
    const std::string d = shellQuoted(dir.string()), prefix = installPrefix();
    // The kit's prefix, so that find_package finds it wherever it was installed.
    const std::string configure = "cmake -S " + d + " -B " + shellQuoted((dir / "build").string()) +
                                  (prefix.empty() ? "" : " -DCMAKE_PREFIX_PATH=" + shellQuoted(prefix));
    std::printf("A starter demo is in %s. Build and play it with\n  %s\n  cmake --build %s\n  korvanel %s\n",
                dir.c_str(), configure.c_str(), shellQuoted((dir / "build").string()).c_str(),
                shellQuoted((dir / "build" / "demo.krv").string()).c_str());
    if (prefix.empty())
        std::printf(
            "(this krvtool runs from its build tree: install the kit with make install, and give its\n"
            "prefix to the configure step as -DCMAKE_PREFIX_PATH=PREFIX)\n");
    return 0;
}
