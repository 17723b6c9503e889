#include "archive/archive.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <filesystem>
#include <string>

#include "base/debug_log.h"
#include "base/error.h"
#include "base/little_endian.h"
#include "base/part_memory.h"
#include "base/terminal_text.h"
#include "platform/read_file.h"

namespace archive {

FILE* archiveStream = nullptr;
ArchiveHeader header;
int32_t entryCount = 0;
// Only the first entryCount elements belong to the open archive; later ones may be left from an
// earlier one.
DirectoryEntry directory[kMaxEntries];
uint8_t script[kMaxScript];
int32_t scriptLength = 0;
char windowTitle[kTitleSize];

namespace {

const char kOpenFailed[] = "Can't open KRV file!\n";
const char kSmallArenaTitle[] = " Amber Sleet";

// Fields are signed, so FF FF FF FF reads as -1; offsets and sizes therefore need a check for
// negative values before use.
int32_t readField(const uint8_t* p) { return int32_t(base::readLe32(p)); }

// Seeking past the end of a file normally succeeds, so a true result doesn't prove that data is
// there; the read that follows has to show it.
bool seekTo(int32_t offset) { return offset >= 0 && std::fseek(archiveStream, offset, SEEK_SET) == 0; }

// The box keeps the line of old first; which file and why come beneath it. The log
// keeps the line alone.
bool openFailed(const char* path, const std::string& why) {
    std::string text = kOpenFailed;
    // The path may come from the settings file or a drop: shown, never obeyed, by a terminal.
    if (*path) text += base::terminalText(path) + "\n";
    text += why + "\n";
    base::showError(text.c_str());
    base::debugLog("%s", kOpenFailed);
    base::debugLogFlush();
    return false;
}

// Why the file can't be read, in the user's words.
std::string unreadable(const char* path, int error) {
    std::error_code ec;
    // Asked first because on Linux a folder can be opened for reading and fails only at the read,
    // with an error code that has no sentence of its own below. The error_code overload keeps a
    // failed query from throwing.
    if (std::filesystem::is_directory(path, ec)) return "It is a folder, not an archive file.";
    switch (error) {
        case ENOENT: return "There is no such file.";
        case ENOTDIR: return "A part of the path is not a folder.";
        case EACCES: return "You have no permission to read it.";
    }
    return std::string("It can't be read: ") + std::strerror(error) + ".";
}

// While an archive is only checked, its warnings are the run's to give, not the check's.
bool checking = false;

// An archive that gives nothing to play is refused as if the file could not be opened,
// so the user sees the same box instead of an empty run.
std::string refuse(const std::string& why) {
    std::fclose(archiveStream);
    archiveStream = nullptr;
    entryCount = 0;
    scriptLength = 0;
    base::debugLog("Not a KRV archive: %s.\n", why.c_str());
    return "It is not a .KRV archive: " + why + ".";
}

// Reads the directory; on failure, why not (a phrase, for the log and the box).
std::string readDirectory() {
    int32_t directoryOffset = readField(header.bytes + kDirectoryOffsetField);
    uint8_t countBytes[4];
    // An offset is a position in the file: one with the top bit set is far past its end.
    if (!seekTo(directoryOffset) || std::fread(countBytes, 1, 4, archiveStream) != 4)
        return "its directory at offset " + std::to_string(uint32_t(directoryOffset)) +
               " lies past the end of the file";
    int32_t count = readField(countBytes);
    if (count < 1)
        return "its directory holds " + std::to_string(count) + " entries; it needs at least the script";
    if (count > kMaxEntries) {
        reportBadData("Directory holds %i entries; only the first %i are used.\n", count, kMaxEntries);
        count = kMaxEntries;
    }
    uint8_t table[kMaxEntries * kEntrySize];
    size_t got = std::fread(table, kEntrySize, size_t(count), archiveStream);
    if (got == 0) return "its directory is cut short: 0 of " + std::to_string(count) + " entries";
    if (got < size_t(count)) {
        reportBadData("Directory is cut short: %i of %i entries.\n", int32_t(got), count);
        count = int32_t(got);
    }
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* e = table + i * kEntrySize;
        directory[i] = {readField(e), readField(e + 4), readField(e + 8)};
    }
    entryCount = count;
    return "";
}

// The title may fill its field without a terminating zero, so the length is measured with a bound
// and the zero is always added here.
void takeTitle() {
    const char* title = reinterpret_cast<const char*>(header.bytes + kTitleOffset);
    size_t length = strnlen(title, kTitleSize);
    if (length == kTitleSize) {
        reportBadData("Title has no end inside the header; cut to %i characters.\n", kTitleSize - 1);
        length = kTitleSize - 1;
    }
    std::memcpy(windowTitle, title, length);
    windowTitle[length] = '\0';
    // The title decides the arena's size, so whoever allocates the arena must do so after
    // openArchive.
    base::arenaLimit = arenaLimitFor(windowTitle);
}

void readScript() {
    int32_t size = directory[0].storedSize;
    if (size < 0) {
        reportBadData("Script size %i is negative; the script is empty.\n", size);
        size = 0;
    } else if (size > kMaxScript) {
        reportBadData("Script is %i bytes; only the first %i are used.\n", size, kMaxScript);
        size = kMaxScript;
    }
    scriptLength = 0;
    if (size == 0) return;
    if (!seekTo(directory[0].offset)) {
        reportBadData("Script offset %u lies outside the file; the script is empty.\n",
                      uint32_t(directory[0].offset));
        return;
    }
    scriptLength = int32_t(std::fread(script, 1, size_t(size), archiveStream));
    if (scriptLength < size) reportBadData("Script is cut short: %i of %i bytes.\n", scriptLength, size);
}

}  // namespace

void reportBadData(const char* format, ...) {
    if (checking) return;
    char line[100];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    base::debugLog("%s", line);
    base::debugLogFlush();
    std::fprintf(stderr, "%s: %s", base::programName, line);
}

// The whole title must match, leading space included; "Amber Sleet" without the space gets the
// default limit.
int32_t arenaLimitFor(const char* title) {
    return std::strcmp(title, kSmallArenaTitle) == 0 ? base::kArenaLimitSmall : base::kArenaLimitDefault;
}

namespace {

// Opens the archive and reads what a run needs (all of it, or only enough to tell whether
// it can be played); on failure why not, in the user's words, and the file closed.
std::string readArchive(const char* path, bool whole) {
    closeArchive();
    entryCount = 0;
    scriptLength = 0;
    if (!*path)
        return "No archive is chosen. Choose one with \"Load .KRV file\", drop one on the "
               "settings dialog, or name it on the command line: korvanel DEMO.KRV";
    std::string kind;
    archiveStream = platform::openForReading(path, &kind);
    if (!archiveStream && !kind.empty()) return "It is " + kind + ", not an archive file.";
    if (!archiveStream) return unreadable(path, errno);
    size_t got = std::fread(header.bytes, 1, kHeaderSize, archiveStream);
    if (got < size_t(kHeaderSize)) {
        if (std::ferror(archiveStream)) {
            int error = errno;
            closeArchive();
            return unreadable(path, error);
        }
        return refuse("its header is cut short: " + std::to_string(got) + " of " +
                      std::to_string(kHeaderSize) + " bytes");
    }
    std::string why = readDirectory();
    if (!why.empty()) return refuse(why);
    if (whole) {
        takeTitle();
        readScript();
    }
    return "";
}

}  // namespace

bool openArchive(const char* path) {
    std::string why = readArchive(path, true);
    return why.empty() || openFailed(path, why);
}

std::string whyUnplayable(const char* path) {
    checking = true;
    std::string why = readArchive(path, false);
    checking = false;
    closeArchive();
    entryCount = 0;
    return why;
}

// May be called with nothing open, as openArchive does at its start. The directory, script and
// title stay as they were; only the stream goes.
void closeArchive() {
    if (archiveStream) std::fclose(archiveStream);
    archiveStream = nullptr;
}

}  // namespace archive
