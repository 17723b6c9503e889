/*
 * Feeds raw bytes to the program as if they were an archive on disk. setUp has to run first: it
 * prepares a temporary drive C, starts the shell headless and creates a memory file whose path
 * becomes base::archivePath. useAsArchive replaces that file's content for each input, which
 * playOneRun or openWithArena then works on. storeEntry and archiveOf wrap a payload in the
 * container's layout, and checkGuestBalance aborts when an input changes how much of the guest
 * window is in use.
 */
#include "harness.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "archive/archive.h"
#include "base/debug_log.h"
#include "base/part_memory.h"
#include "base/settings.h"
#include "display/display.h"
#include "display/host_info_block.h"
#include "platform/drive_c.h"
#include "platform/guest/guest_memory.h"
#include "platform/options.h"
#include "platform/win/resources.h"
#include "runtime/run.h"
#include "shell/startup.h"
#include "shell/window_class.h"

namespace fuzz {

namespace {
int archiveFd = -1;
// A writable array because mkdtemp replaces the X's in place; from then on it holds the real path.
char driveC[] = "/tmp/korvanel-fuzz-XXXXXX";

void removeDriveC() {
    std::error_code ec;
    std::filesystem::remove_all(driveC, ec);
}

// Lowest byte first, over bytes that must already exist: out has to reach at + 4.
void put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = uint8_t(v >> (8 * i));
}

// Collects bits from the highest down and stores each full 32-bit word lowest byte first.
struct BitWriter {
    std::vector<uint8_t> bytes;
    uint32_t word = 0;
    int used = 0;
    void put(uint32_t value, int bits) {
        for (int b = bits - 1; b >= 0; --b) {
            word = word << 1 | ((value >> b) & 1);
            if (++used == 32) flush();
        }
    }
    void flush() {
        if (!used) return;
        // Moves a short last word up to bit 31 and pads it with zeros: 3 bits used shift by 29.
        // The return above also keeps used = 0 from shifting by 32, which is undefined.
        word <<= 32 - used;
        for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(word >> (8 * i)));
        word = 0;
        used = 0;
    }
};
}  // namespace

void setUp() {
    static bool done = false;
    if (done) return;
    done = true;
    guest::init();
    platform::options.headless = true;
    if (!mkdtemp(driveC)) std::abort();
    std::atexit(removeDriveC);
    platform::setDriveC(driveC);
    setenv("TMP", driveC, 1);
    base::settings = base::Settings{};
    shell::startUp();
    shell::registerWindowClass(win::GetModuleHandleA(nullptr));
    archiveFd = memfd_create("fuzz-archive", MFD_CLOEXEC);
    if (archiveFd < 0) std::abort();
    // The memory file has no name of its own, so the /proc entry of its descriptor serves as the
    // path to open.
    std::snprintf(base::archivePath, sizeof base::archivePath, "/proc/self/fd/%d", archiveFd);
}

void useAsArchive(const uint8_t* data, size_t size) {
    // Emptied first, or the tail of a longer earlier input would remain behind a shorter one.
    if (ftruncate(archiveFd, 0) != 0) std::abort();
    if (size && pwrite(archiveFd, data, size, 0) != ssize_t(size)) std::abort();
}

void playOneRun() {
    base::settings.saveDebugFile = 1;
    base::debugLogOpen();
    display::state.frameWidth = 0;
    display::state.frameHeight = 0;
    runtime::runDemo();
    base::debugLogClose();
    base::settings.saveDebugFile = 0;
    display::closeDisplay();
    // The last frame buffer stays until the next probe; a probe of no frame releases it, so
    // that the guest window is empty between inputs.
    display::state.frameWidth = 0;
    display::state.frameHeight = 0;
    display::probePixelFormat();
}

// True means that both the archive and the arena are held and closeWithArena must follow; on false
// neither is.
bool openWithArena() {
    if (!archive::openArchive(base::archivePath)) return false;
    base::arenaBase = base::allocBlock(uint32_t(base::arenaLimit));
    if (!base::arenaBase) {
        archive::closeArchive();
        return false;
    }
    base::arenaReset();
    return true;
}

void closeWithArena() {
    base::freeBlock(base::arenaBase);
    base::arenaBase = 0;
    archive::closeArchive();
}

// Frames the bytes without compressing them: a 4-byte length that counts itself, then chunks of up
// to 128 bytes, each led by its size minus one. 300 bytes become chunks of 128, 128 and 44 led by
// 127, 127 and 43, 307 bytes in all.
std::vector<uint8_t> storeEntry(const uint8_t* bytes, size_t size, int32_t* unpackedSize) {
    std::vector<uint8_t> rle(4);
    for (size_t at = 0; at < size; at += 128) {
        size_t n = size - at < 128 ? size - at : 128;
        rle.push_back(uint8_t(n - 1));
        rle.insert(rle.end(), bytes + at, bytes + at + n);
    }
    put32(rle, 0, uint32_t(rle.size()));
    BitWriter lz;
    // Each byte takes 9 bits, a set bit and then the byte itself.
    for (uint8_t b : rle) lz.put(0x100u | b, 9);
    lz.put(0, 11);
    lz.flush();
    *unpackedSize = int32_t(rle.size() > size ? rle.size() : size);
    return lz.bytes;
}

// Lays out 48 header bytes, the entry count and two 12-byte directory records, 76 bytes together,
// then the script and the entry. A 5-byte script lies at 76 and the entry at 81.
std::vector<uint8_t> archiveOf(const std::vector<uint8_t>& script, const uint8_t* stored, size_t storedSize,
                               int32_t unpackedSize) {
    std::vector<uint8_t> out(48 + 4 + 2 * 12);
    // Six bytes take in the closing zero.
    std::memcpy(out.data() + 8, " Fuzz", 6);
    put32(out, 40, 48);
    put32(out, 48, 2);
    uint32_t scriptAt = uint32_t(out.size());
    uint32_t entryAt = scriptAt + uint32_t(script.size());
    put32(out, 52, scriptAt);
    put32(out, 56, uint32_t(script.size()));
    // The script is stored as it is, so both of its sizes are the same.
    put32(out, 60, uint32_t(script.size()));
    put32(out, 64, entryAt);
    put32(out, 68, uint32_t(storedSize));
    put32(out, 72, uint32_t(unpackedSize));
    out.resize(entryAt + storedSize);
    if (!script.empty()) std::memcpy(out.data() + scriptAt, script.data(), script.size());
    if (storedSize) std::memcpy(out.data() + entryAt, stored, storedSize);
    return out;
}

// The script has record 0, so the payload is entry 1 to the script.
std::vector<uint8_t> oneEntryArchive(const uint8_t* payload, size_t size,
                                     const std::vector<uint8_t>& script) {
    int32_t unpacked = 0;
    std::vector<uint8_t> stored = storeEntry(payload, size, &unpacked);
    return archiveOf(script, stored.data(), stored.size(), unpacked);
}

void checkGuestBalance(uint64_t before, const char* target) {
    uint64_t after = guest::bytesInUse();
    // Any difference fails, a smaller figure too: that means the input freed something held before
    // it.
    if (after == before) return;
    std::fprintf(stderr, "%s: guest window holds %llu bytes after the input, %llu before\n", target,
                 (unsigned long long)after, (unsigned long long)before);
    std::abort();
}

}  // namespace fuzz
