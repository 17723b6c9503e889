/*
 * Steps through the script from offset 0, looks up each operation byte to learn its operand count,
 * and formats offset, bytes and words as one line. Listing ends at the script's end, at an unknown
 * byte or at an operation cut short.
 */
#include "script_listing.h"

#include <cstdio>

#include "archive/script_operations.h"

namespace {

std::string hexRun(const uint8_t* bytes, int32_t count) {
    std::string s;
    char b[4];
    for (int32_t i = 0; i < count; ++i) {
        std::snprintf(b, sizeof b, i ? " %02X" : "%02X", bytes[i]);
        s += b;
    }
    return s;
}

// The hex column is 9 wide, enough for three bytes, which take 8 characters. Fewer are padded so
// that the words line up.
std::string line(int32_t at, const uint8_t* bytes, int32_t count, const std::string& words) {
    char head[32];
    std::snprintf(head, sizeof head, "%5d  %-9s ", at, hexRun(bytes, count).c_str());
    return head + words;
}

}  // namespace

std::vector<std::string> listScript(const uint8_t* script, int32_t length, int32_t entryCount) {
    std::vector<std::string> lines;
    int32_t at = 0;
    while (at < length) {
        const archive::ScriptOperation* op = archive::scriptOperation(script[at]);
        // Without an operation the number of operands is unknown, so nothing after this byte can
        // be split up. The rest is shown as one hex run.
        if (!op) {
            char words[96];
            std::snprintf(words, sizeof words,
                          "bytes 0x%02X  # no operation: the player stays here until the user quits",
                          script[at]);
            lines.push_back(line(at, script + at, 1, words));
            if (at + 1 < length)
                lines.push_back(line(at + 1, script + at + 1, 0,
                                     "# not reached: " + hexRun(script + at + 1, length - at - 1)));
            break;
        }
        int32_t operands = op->operands;
        // The last operand sits at at + operands and must lie below length. With length 5, a
        // one-operand operation fits at 3 but not at 4.
        if (at + operands >= length) {
            lines.push_back(line(at, script + at, length - at,
                                 std::string(op->word) + "  # operands past the end: the script stops here"));
            break;
        }
        std::string words = op->word;
        // Operands are signed bytes: 0xFF is listed as -1.
        for (int32_t i = 1; i <= operands; ++i) words += " " + std::to_string(int8_t(script[at + i]));
        // Only an operation with exactly one operand is taken to name an entry. entryCount
        // includes entry 0, so with 4 entries the numbers 1 to 3 get no mark.
        if (operands == 1) {
            int32_t entry = int8_t(script[at + 1]);
            if (entry == 0) words += "  # entry 0 is the script: skipped";
            if (entry < 0 || entry >= entryCount) words += "  # no such entry: skipped";
        }
        lines.push_back(line(at, script + at, 1 + operands, words));
        at += 1 + operands;
    }
    return lines;
}
