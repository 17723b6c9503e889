/*
 * Gathers the index as text in memory, one line of hash and absolute ELF path per image that has
 * both files, then writes it in one go.
 */
#include "debug_index.h"

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "archive_builder.h"
#include "elf_image.h"
#include "platform/image_hash.h"
#include "runtime/image_layout.h"

namespace fs = std::filesystem;

bool writeDebugIndex(const std::string& archivePath, const Manifest& manifest) {
    std::string text = "korvanel-debug-index 1\n# image hash, then the ELF it was made from\n";
    bool any = false;
    for (const ManifestEntry& e : manifest.entries) {
        if (e.kind != "image") continue;
        std::error_code ec;
        const fs::path elf = fs::absolute(debugFilePath(e.path), ec);
        std::vector<uint8_t> bytes;
        runtime::ImageLayout layout{};
        // An image without a usable ELF or layout is left out and is no error; readImageLayout
        // gives null when the layout is good.
        if (ec || !fs::is_regular_file(elf, ec) || !readWholeFile(e.path, bytes) ||
            readImageLayout(bytes.data(), uint32_t(bytes.size()), layout))
            continue;
        char hash[20];
        std::snprintf(hash, sizeof hash, "%016" PRIx64,
                      platform::imageHash(bytes.data() + layout.programStart, layout.header.programSize));
        text += std::string(hash) + " " + elf.lexically_normal().string() + "\n";
        any = true;
    }
    const std::string index = archivePath + ".symbols";
    std::error_code ec;
    // With nothing to list, having no index file counts as success, and so does removing one.
    if (!any) return !fs::exists(index, ec) || fs::remove(index, ec);
    return writeWholeFile(index, std::vector<uint8_t>(text.begin(), text.end()));
}
