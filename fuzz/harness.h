#pragma once
// What every fuzz target shares: a headless process set up once, the input handed to the
// player as its archive file, and entries stored the way the packer stores them.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace fuzz {

// Once per process: the guest window, headless stand-ins with silent sound, drive C: in a
// temporary directory of its own (also TMP, for temporary module files).
void setUp();

// The bytes become the archive named by archivePath: a memfd, so nothing reaches the disk.
void useAsArchive(const uint8_t* data, size_t size);

// One run as the dialog loop plays it: the debug log opened and closed around runDemo,
// the display taken down after, and the last frame buffer released.
void playOneRun();

// openArchive on archivePath and the run's arena, as a run has them before its script;
// false when either can't be had (then nothing stays open).
bool openWithArena();
void closeWithArena();

// Stored form of an entry: a run-length stream of literal items under an LZ stream of
// literals. *unpackedSize gets a size the stored form unpacks into without overflow.
std::vector<uint8_t> storeEntry(const uint8_t* bytes, size_t size, int32_t* unpackedSize);

// An archive with the script as entry 0 and entry 1 as given, already in stored form.
std::vector<uint8_t> archiveOf(const std::vector<uint8_t>& script, const uint8_t* stored, size_t storedSize,
                               int32_t unpackedSize);

// An archive with the script as entry 0 and the payload, stored, as entry 1.
std::vector<uint8_t> oneEntryArchive(const uint8_t* payload, size_t size, const std::vector<uint8_t>& script);

// Aborts when the guest window holds more than it did before the input: a leaked Block
// is a finding, as much as a stray write.
void checkGuestBalance(uint64_t before, const char* target);

}  // namespace fuzz
