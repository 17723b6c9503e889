#pragma once
// The pack manifest: a small text file naming the title, the entries and the script.
// Its format is described in tools/krvtool/README.md.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ManifestEntry {
    int32_t index = 0;
    std::string kind;  // image, picture, module, raw: packed; stored, hex: stored as they are
    std::string path;  // for hex: the hex digits
    std::optional<int32_t> offset, storedSize, unpackedSize;  // written instead of the true values
    int line = 0;
};

struct Manifest {
    std::vector<uint8_t> titleBytes;           // the 32 bytes of the header's title field
    std::vector<ManifestEntry> entries;        // in the order they are laid out in the file
    std::optional<ManifestEntry> scriptEntry;  // overrides for entry 0
    std::vector<uint8_t> script;
    std::optional<int32_t> entryCount;
    bool directoryFirst = false;
};

// Parses the manifest text; paths are taken relative to baseDir. On an error gives
// false and "LINE: message" in error.
bool parseManifest(const std::string& text, const std::string& baseDir, Manifest& out, std::string& error);
