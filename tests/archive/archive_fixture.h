#pragma once
// Archives for tests: a manifest and its files in a fresh directory, packed as krvtool
// pack does, then opened with a part arena in the guest window and the debug log on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive_builder.h"
#include "base/part_memory.h"
#include "manifest.h"
#include "platform/guest/guest_memory.h"
#include "support/debug_log_capture.h"

namespace archive_test {

inline void writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline std::vector<uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

struct ArchiveFixture : testing::Test {
    testing_support::DebugLogCapture log;
    std::filesystem::path path = log.dir / "test.krv";

    void SetUp() override { ASSERT_TRUE(guest::init()); }
    void TearDown() override {
        archive::closeArchive();
        if (base::arenaBase) base::freeBlock(base::arenaBase);
        base::arenaBase = 0;
    }

    // Writes the files (name -> bytes) next to the manifest and packs it into `path`.
    void pack(const std::string& manifestText,
              const std::map<std::string, std::vector<uint8_t>>& files = {}) {
        for (const auto& [name, bytes] : files) writeFile(log.dir / name, bytes);
        Manifest m;
        std::string error;
        ASSERT_TRUE(parseManifest(manifestText, log.dir.string(), m, error)) << error;
        std::vector<uint8_t> file;
        ASSERT_TRUE(buildArchive(m, file, error)) << error;
        writeFile(path, file);
    }

    bool open() { return archive::openArchive(path.c_str()); }

    void reserveArena() {
        base::arenaBase = base::allocBlock(uint32_t(base::arenaLimit));
        ASSERT_NE(base::arenaBase, 0u);
        base::arenaReset();
    }

    // The log from here on.
    void clearLog() {
        base::debugLogClose();
        base::debugLogOpen();
    }
};

}  // namespace archive_test
