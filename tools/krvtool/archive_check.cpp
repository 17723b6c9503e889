/*
 * Walks an archive's script one operation at a time and tries out the loads in it, gathering the
 * findings as CheckLines. checkArchive opens the archive and reserves the arena, checkScript finds
 * the entries, and checkEntry unpacks one and hands its bytes to the check for its use. The open
 * archive and the arena are global state, so the order open, reserve, check, release, close has to
 * hold. A bad operation ends the walk, while a bad entry gives a problem line and the walk goes
 * on.
 */
#include "archive_check.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <set>
#include <utility>

#include "archive/archive.h"
#include "archive/script_operations.h"
#include "archive/unpack.h"
#include "arena_session.h"
#include "base/part_memory.h"
#include "display/picture_layout.h"
#include "platform/guest/guest_memory.h"
#include "runtime/images.h"
#include "sound/module_load.h"

namespace {

// By the operation that loads the entry.
enum class Use {
    // The values are the script's operation codes themselves, so checkScript can cast a code to
    // Use and scriptWord can cast it back.
    Image = archive::kOpLoadImage,
    Module = archive::kOpLoadMusic,
    Picture = archive::kOpLoadPicture
};

const char* useName(Use use) {
    return use == Use::Image ? "image" : use == Use::Module ? "module" : "picture";
}

// The operation's word in a manifest.
const char* scriptWord(Use use) { return archive::scriptOperation(uint8_t(use))->word; }

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...) {
    char text[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    return text;
}

// Each check gives what the player would do wrong, or "" with what the entry holds in `ok`.

// An image is relocated in a Block of its
// own as the loader does it, so that a fixup outside the image is caught where it would be.
std::string checkImage(const uint8_t* bytes, uint32_t length, std::string& ok) {
    runtime::ImageLayout layout{};
    if (const char* bad = runtime::readImageLayout(bytes, length, layout))
        return std::string("skipped: ") + bad;
    const runtime::ImageHeader& h = layout.header;
    const char* bad = nullptr;
    base::Block image = runtime::relocateImage(bytes, layout, 0, bad);
    // No block and no reason is taken as a failed allocation, so bad has to start as null.
    if (!image && !bad) return format("skipped: no memory for its %" PRIu32 " bytes", h.memorySize);
    // Freed before bad is looked at, so that no way out below leaves the trial copy allocated.
    base::freeBlock(image);
    if (bad) return std::string("skipped: ") + bad;
    // The loader does not look at the entry point; a part entered outside itself crashes.
    if (h.entryOffset >= h.programSize)
        return format("its entry point 0x%" PRIx32 " lies outside its %" PRIu32
                      " program bytes: the part would crash",
                      h.entryOffset, h.programSize);
    ok = format("%" PRIu32 " program bytes, %" PRIu32 " bytes of memory, %" PRIu32 " bytes of fixups",
                h.programSize, h.memorySize, layout.streamLength);
    return "";
}

std::string checkModule(const uint8_t* bytes, uint32_t length, std::string& ok) {
    std::string why;
    openmpt_module* mod = sound::parseModule(bytes, length, why);
    if (!mod) return "skipped: libopenmpt can't load it (" + why + ")";
    // The string belongs to the caller, so it is freed only after format has copied it into ok.
    const char* type = openmpt_module_get_metadata(mod, "type");
    ok = format("%s module, %.0f seconds", type ? type : "a", openmpt_module_get_duration_seconds(mod));
    openmpt_free_string(type);
    openmpt_module_destroy(mod);
    return "";
}

std::string checkPicture(const uint8_t* bytes, uint32_t length, std::string& ok) {
    // readPictureSize takes no length, so the header must be known to be there before the call.
    if (length < display::kPictureHeaderSize)
        return format("%" PRIu32 " bytes, shorter than a picture's header: nothing to show", length);
    const display::PictureSize size = display::readPictureSize(bytes);
    const display::PicturePixels px = display::picturePixels(size, length);
    if (px.count <= 0)
        return format("its size %" PRId32 " x %" PRId32 " has no pixels: nothing to show", size.width,
                      size.height);
    // count is above 0 here, so the cast to unsigned keeps its value.
    if (px.held < uint32_t(px.count))
        return format("%" PRId32 " x %" PRId32 " pixels, but it holds only %" PRIu32 ": shown in part",
                      size.width, size.height, px.held);
    ok = format("%" PRId32 " x %" PRId32 "%s", size.width, size.height,
                size.width == 320 && size.height == 200 ? "" : ", shown resized (not 320 x 200)");
    return "";
}

// index must already lie in 1 to entryCount - 1, as checkScript makes sure, because it goes
// straight into the directory. The three checks return their findings as strings of their own,
// which lets the block be freed before the line is put together.
CheckLine checkEntry(int32_t index, Use use) {
    const std::string lead = format("entry %" PRId32 " %s: ", index, useName(use));
    const archive::UnpackOrder order = use == Use::Image ? archive::UnpackOrder::Image
                                                         : archive::UnpackOrder::Data;
    base::Block block = archive::unpackEntry(index, order);
    if (!block) return {true, lead + "skipped: it can't be unpacked (the reason is above)"};
    const uint32_t length = uint32_t(archive::directory[index].unpackedSize);
    const uint8_t* bytes = guest::ptr(block, length);
    std::string ok, problem;
    if (!bytes)
        problem = "skipped: its unpacked bytes are out of reach";
    else if (use == Use::Image)
        problem = checkImage(bytes, length, ok);
    else if (use == Use::Module)
        problem = checkModule(bytes, length, ok);
    else
        problem = checkPicture(bytes, length, ok);
    base::freeBlock(block);
    if (!problem.empty()) return {true, lead + problem};
    return {false, lead + "ok, " + ok};
}

// The script as the interpreter walks it; each entry is checked once for each use.
void checkScript(std::vector<CheckLine>& lines) {
    // Keyed by entry and use together: entry 2 loaded twice as a module gives one line, but loaded
    // once as a module and once as a picture it gives two.
    std::set<std::pair<int32_t, Use>> seen;
    int32_t at = 0;
    while (at < archive::scriptLength) {
        const uint8_t code = archive::script[at];
        const archive::ScriptOperation* op = archive::scriptOperation(code);
        if (!op) {
            lines.push_back(
                {true, format("script byte %" PRId32 ": 0x%02X is no operation: the player stays there "
                              "until the user quits",
                              at, code)});
            return;
        }
        const int32_t operands = op->operands;
        // With a script of 6 bytes, an operation at 5 with one operand gives 5 + 1 >= 6 and ends
        // the walk, while one without operands at 5 still passes.
        if (at + operands >= archive::scriptLength) {
            lines.push_back(
                {true, format("script byte %" PRId32 ": its operands run past the end: the script "
                              "stops there",
                              at)});
            return;
        }
        if (operands == 1) {
            // The operand is a signed byte, so 0xFF reads as -1 and 127 is the highest entry a
            // script can name. Entry 0 is the script itself and is refused too.
            const int32_t index = int8_t(archive::script[at + 1]);
            const Use use = Use(code);
            if (index <= 0 || index >= archive::entryCount)
                lines.push_back(
                    {true, format("script byte %" PRId32 ": %s %" PRId32 " names no entry of the archive "
                                  "(1 to %" PRId32 "): skipped",
                                  at, scriptWord(use), index, archive::entryCount - 1)});
            else if (seen.insert({index, use}).second)
                lines.push_back(checkEntry(index, use));
        }
        at += 1 + operands;
    }
}

}  // namespace

std::vector<CheckLine> checkArchive(const char* path) {
    std::vector<CheckLine> lines;
    if (!archive::openArchive(path)) return {{true, "the player can't open it"}};
    if (reserveArena()) {
        checkScript(lines);
        releaseArena();
    } else {
        lines.push_back({true, "no room to unpack its entries"});
    }
    archive::closeArchive();
    return lines;
}
