// The container: header, directory and script of any file, then every entry the script
// names unpacked in script order, as a run would reach them.
#include <cstdlib>
#include <cstring>

#include "archive/archive.h"
#include "archive/script_operations.h"
#include "archive/unpack.h"
#include "base/part_memory.h"
#include "base/settings.h"
#include "harness.h"
#include "platform/guest/guest_memory.h"
#include "targets.h"

namespace fuzz {

namespace {
// Steps from operation to operation, each a code byte followed by its operands. An unknown code
// ends the walk, since without its operand count the next operation can't be found.
void walkScript() {
    using namespace archive;
    for (int32_t pos = 0; pos < scriptLength;) {
        const ScriptOperation* op = scriptOperation(script[pos]);
        // With scriptLength 6, a one-operand operation at 4 passes (5 < 6) and one at 5 stops the
        // walk.
        if (!op || pos + op->operands >= scriptLength) return;
        if (op->operands == 1) {
            // The operand is read as signed, so 0xFF is -1 and names no entry.
            int32_t entry = int8_t(script[pos + 1]);
            if (entry >= 0 && entry < entryCount) {
                UnpackOrder order = op->code == kOpLoadImage ? UnpackOrder::Image : UnpackOrder::Data;
                if (base::Block b = unpackEntry(entry, order)) base::freeBlock(b);
            }
        }
        pos += 1 + op->operands;
    }
}
}  // namespace

int archiveInput(const uint8_t* data, size_t size) {
    setUp();
    useAsArchive(data, size);
    // Taken after setUp, so that what start-up allocates is not counted against the input.
    uint64_t before = guest::bytesInUse();
    if (openWithArena()) {
        if (archive::entryCount < 0 || archive::entryCount > archive::kMaxEntries ||
            archive::scriptLength < 0 || archive::scriptLength > archive::kMaxScript ||
            !std::memchr(archive::windowTitle, 0, sizeof archive::windowTitle))
            std::abort();
        walkScript();
        closeWithArena();
    }
    // Checked for a refused archive too, as a failed open must also give back its memory.
    checkGuestBalance(before, "archive");
    return 0;
}

}  // namespace fuzz

KORVANEL_FUZZ_ENTRY(fuzz::archiveInput)
