/*
 * Finds the debug file that belongs to a program image by its 64-bit hash, and turns offsets and
 * registers into source lines and call chains through a driver loaded at run time. setArchive
 * collects the candidate files, symbolsFor opens the first that fits and remembers hits and misses
 * alike, and lookup and backtrace work on what it returned. The Symbols stay owned by the cache
 * here, so pointers to them end with the next setArchive or closeDebugFiles.
 */
#include "platform/symbols/debug_files.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <utility>

#include "platform/guest/guest_memory.h"
#include "platform/module_loader.h"
#include "platform/options.h"

namespace symbols {

using debuginfo::DebugFile;
using debuginfo::DebugInfoDriver;

namespace {
namespace fs = std::filesystem;

constexpr char kIndexFirstLine[] = "korvanel-debug-index 1";
constexpr char kIndexSuffix[] = ".symbols";

// The hash counts only when hashKnown is set; for a plain ELF it is worked out when symbolsFor
// first needs it.
struct Candidate {
    std::string path;
    bool hashKnown = false;  // from an index: only files it lists for the hash are tried
    uint64_t hash = 0;
};

// The module and libdw's chain of libraries are loaded only when a report or a debugger
// needs them; before that, and after a failed load, null.
const DebugInfoDriver* driverModule(bool loadNow) {
    static const DebugInfoDriver* driver = nullptr;
    static bool tried = false;
    if (loadNow && !tried) {
        // Set before the attempt, so a failed load is not repeated for later reports.
        tried = true;
        if (void* entry = platform::loadModuleEntry("libkorvanel-debuginfo.so", "korvanel_debuginfo_driver",
                                                    "reports name no functions or lines"))
            driver = reinterpret_cast<const DebugInfoDriver* (*)()>(entry)();
    }
    return driver;
}

}  // namespace

// Owns its open file: closed with it, when the next archive's run begins or at exit.
struct Symbols {
    std::string path;
    DebugFile* file = nullptr;
    Symbols(std::string p, DebugFile* f) : path(std::move(p)), file(f) {}
    Symbols(const Symbols&) = delete;
    Symbols& operator=(const Symbols&) = delete;
    ~Symbols() {
        // A file can be open only if the driver was loaded, so this asks without loading; closing
        // must not start a load at exit.
        if (const DebugInfoDriver* driver = driverModule(false)) driver->close(file);
    }
};

namespace {
struct State {
    std::vector<Candidate> candidates;                    // in the order they are tried
    std::map<uint64_t, std::unique_ptr<Symbols>> opened;  // null: looked for, none found
    std::map<std::string, uint64_t> elfHashes;            // ELFs without an index, hashed once
    std::map<uint64_t, std::string> refusals;
};
State state;

// The candidates stay, so after closeDebugFiles alone a later symbolsFor can search and open
// again.
void closeAll() {
    state.opened.clear();
    state.elfHashes.clear();
    state.refusals.clear();
}

bool isIndex(const fs::path& path) {
    std::ifstream in(path);
    std::string first;
    return std::getline(in, first) && first == kIndexFirstLine;
}

// An index: its first line, then "HASH PATH" a line, paths relative to the index's directory.
void addIndex(const fs::path& index) {
    std::ifstream in(index);
    std::string line;
    if (!std::getline(in, line) || line != kIndexFirstLine) return;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const size_t space = line.find(' ');
        // The hash must be exactly 16 characters with a path after the space. "00000000deadbeef
        // game.elf" gives 0xdeadbeef and game.elf beside the index; a line of another shape is
        // skipped.
        if (space != 16 || space + 1 >= line.size()) continue;
        Candidate c;
        char* end = nullptr;
        const std::string digits = line.substr(0, space);
        c.hash = std::strtoull(digits.c_str(), &end, 16);
        // Parsing stopped before the end, so the 16 characters were not all hex digits.
        if (*end) continue;
        c.hashKnown = true;
        // Only the first space splits the line, so the path may contain spaces itself.
        fs::path file = line.substr(space + 1);
        c.path = (file.is_absolute() ? file : index.parent_path() / file).lexically_normal().string();
        state.candidates.push_back(c);
    }
}

void addPath(const fs::path& path) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        std::vector<fs::path> files;
        for (const auto& item : fs::directory_iterator(path, ec))
            if (item.is_regular_file(ec)) files.push_back(item.path());
        // Directory order is unspecified, and the first fitting candidate wins; sorting makes the
        // choice the same on each run. Subdirectories are not entered.
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            if (file.extension() == kIndexSuffix) addIndex(file);
            if (file.extension() == ".elf") state.candidates.push_back({file.string()});
        }
        return;
    }
    // A file named directly is told apart by its first line, not its extension; whatever is not an
    // index is taken for an ELF.
    if (isIndex(path))
        addIndex(path);
    else
        state.candidates.push_back({path.string()});
}

bool readGuestWord(uint32_t address, uint32_t& value) { return guest::load(address, value); }

// The unwinder reads through a plain function: the sampled stack it reads is this one.
struct StackCopy {
    uint32_t base = 0;
    const std::vector<uint8_t>* bytes = nullptr;
};
// Set only while the backtrace over a copied stack runs; it borrows the caller's bytes. Being per
// thread, it keeps unwinds on different threads apart.
thread_local StackCopy sampledStack;

bool readSampledWord(uint32_t address, uint32_t& value) {
    const StackCopy& copy = sampledStack;
    const uint64_t from = uint64_t(address) - copy.base;
    // The sum is 64 bits wide, so an address near the top can't wrap. With base 0x1000 and 16
    // bytes, 0x100C is read from the copy (12 + 4 fits), while 0x100D and anything below the base
    // go to guest memory.
    if (address >= copy.base && from + sizeof value <= copy.bytes->size()) {
        std::copy_n(copy.bytes->data() + from, sizeof value, reinterpret_cast<uint8_t*>(&value));
        return true;
    }
    return readGuestWord(address, value);
}

std::vector<uint32_t> unwind(const Symbols* symbols, uint32_t loadAddress, const sandbox::PartRegisters& regs,
                             debuginfo::ReadWord read, size_t max);
}  // namespace

void closeDebugFiles() { closeAll(); }

void setArchive(const std::string& archivePath) {
    // Remembered answers, misses included, came from the old candidate list and would be wrong for
    // the new one.
    closeAll();
    state.candidates.clear();
    // The user's paths come before the archive's own index, so they win where both have a file for
    // the same hash.
    for (const std::string& p : platform::options.symbolPaths) addPath(p);
    std::error_code ec;
    const fs::path index = archivePath + kIndexSuffix;
    if (!archivePath.empty() && fs::is_regular_file(index, ec)) addIndex(index);
}

bool anyDebugFiles() { return !state.candidates.empty(); }

const Symbols* symbolsFor(uint64_t imageHash, std::string* why) {
    auto known = state.opened.find(imageHash);
    if (known != state.opened.end()) {
        // The reason is filled in only for a remembered miss; on a hit the caller's string is left
        // alone.
        if (why && !known->second) *why = state.refusals[imageHash];
        return known->second.get();
    }
    // Creating the entry now records a miss unless the loop fills it. A map's references survive
    // later insertions, so the slot stays valid.
    std::unique_ptr<Symbols>& slot = state.opened[imageHash];
    // With nothing to try, the driver and its libraries are not loaded.
    const DebugInfoDriver* driver = state.candidates.empty() ? nullptr : driverModule(true);
    std::string refused;
    for (const Candidate& c : state.candidates) {
        if (!driver) break;
        if (c.hashKnown && c.hash != imageHash) continue;
        if (!c.hashKnown) {
            auto hashed = state.elfHashes.find(c.path);
            if (hashed == state.elfHashes.end()) {
                uint64_t hash = 0;
                std::string ignored;
                // A file that can't be hashed is stored as 0, so it is not read again for the next
                // image.
                hashed = state.elfHashes
                             .emplace(c.path, driver->programHash(c.path.c_str(), hash, ignored) ? hash : 0)
                             .first;
            }
            if (hashed->second != imageHash) continue;
        }
        std::string reason;
        if (DebugFile* file = driver->open(c.path.c_str(), imageHash, reason)) {
            slot = std::make_unique<Symbols>(c.path, file);
            return slot.get();
        }
        // Only the first refusal is kept. It stays empty when no candidate matched the hash or the
        // driver is absent.
        if (refused.empty()) refused = c.path + ": " + reason;
    }
    state.refusals[imageHash] = refused;
    if (why) *why = refused;
    return nullptr;
}

const std::string& pathOf(const Symbols& symbols) { return symbols.path; }

bool lookup(const Symbols& symbols, uint32_t offset, SourceLine& where) {
    const DebugInfoDriver* driver = driverModule(false);
    return driver && driver->lookup(symbols.file, offset, where);
}

std::vector<uint32_t> backtrace(const Symbols* symbols, uint32_t loadAddress,
                                const sandbox::PartRegisters& regs, size_t max) {
    return unwind(symbols, loadAddress, regs, readGuestWord, max);
}

std::vector<uint32_t> backtrace(const Symbols* symbols, uint32_t loadAddress,
                                const sandbox::PartRegisters& regs, const std::vector<uint8_t>& stack,
                                size_t max) {
    // The copied bytes must start at the stack pointer, since esp becomes the address of their
    // first byte.
    sampledStack = {regs.esp, &stack};
    std::vector<uint32_t> addresses = unwind(symbols, loadAddress, regs, readSampledWord, max);
    // The caller's vector may be gone after the return, so no pointer to it is left behind.
    sampledStack = {};
    return addresses;
}

namespace {
std::vector<uint32_t> unwind(const Symbols* symbols, uint32_t loadAddress, const sandbox::PartRegisters& regs,
                             debuginfo::ReadWord read, size_t max) {
    std::vector<uint32_t> addresses(max);
    const DebugInfoDriver* driver = driverModule(true);
    if (driver) {
        // The driver fills the buffer of max entries and returns how many it wrote, and the vector
        // is cut to that. Null symbols are passed on as a null file.
        addresses.resize(driver->backtrace(symbols ? symbols->file : nullptr, loadAddress, regs, read,
                                           addresses.data(), max));
    } else {
        // Without the driver the chain is just the current instruction, or nothing when max is 0.
        addresses.resize(max ? 1 : 0);
        if (max) addresses[0] = regs.eip;
    }
    return addresses;
}
}  // namespace

std::string describe(const SourceLine& where) {
    std::string text = where.function;
    if (!where.file.empty()) {
        const std::string file = fs::path(where.file).filename().string();
        text += (text.empty() ? "" : " ") + ("(" + file + ":" + std::to_string(where.line) + ")");
    }
    return text;
}

}  // namespace symbols
