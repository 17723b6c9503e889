/*
 * Turns manifest text into a Manifest, line by line. parseManifest splits each line into words and
 * hands them to Parser::line, which goes by the first word: a setting, an entry or, failing those,
 * a script operation whose bytes are appended in the order of the lines. Reading stops at the
 * first error: false travels up with the text in Parser::error, and parseManifest puts the line
 * number in front. Files named by entries are not opened here, and after a failure the Manifest
 * may be partly filled.
 */
#include "manifest.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>
#include <sstream>

#include "archive/archive.h"
#include "archive/script_operations.h"

namespace {

constexpr size_t kTitleSize = size_t(archive::kTitleSize);

// Words split at blanks; "..." keeps blanks, with \" and \\ inside; # starts a comment.
bool splitWords(const std::string& line, std::vector<std::string>& words, std::string& error) {
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            std::string word;
            for (++i;; ++i) {
                if (i >= line.size()) {
                    error = "unterminated quote";
                    return false;
                }
                if (line[i] == '"') break;
                // A backslash takes the next character as it is, whichever it is, so \n gives a
                // plain n.
                if (line[i] == '\\' && i + 1 < line.size()) ++i;
                word += line[i];
            }
            // The closing quote ends the word even without a blank: "a b"c gives two words, and ""
            // gives an empty one.
            ++i;
            words.push_back(word);
        } else {
            // A '#' ends the word too and then starts a comment, so a file name with '#' must be
            // quoted. A quote inside an unquoted word is an ordinary character.
            size_t end = line.find_first_of(" \t\r#", i);
            if (end == std::string::npos) end = line.size();
            words.push_back(line.substr(i, end - i));
            i = end;
        }
    }
    return true;
}

// Base 0 takes decimal, 0x hexadecimal and octal with a leading 0, so 010 is 8. The whole word
// must be used up. value is set only on success.
bool number(const std::string& word, int64_t low, int64_t high, int64_t& value) {
    // strtoll would give 0 for an empty word and leave end at its zero byte, which looks like
    // success.
    if (word.empty()) return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but doesn't clear it, so an earlier error would be taken for
    // one of its own.
    errno = 0;
    long long v = std::strtoll(word.c_str(), &end, 0);
    if (*end || errno || v < low || v > high) return false;
    value = v;
    return true;
}

std::string joinPath(const std::string& baseDir, const std::string& path) {
    if (path.empty() || path[0] == '/' || baseDir.empty()) return path;
    return baseDir + "/" + path;
}

// Lives for one whole parse, because seen has to span the lines. It holds references, so baseDir
// and out must outlast it.
struct Parser {
    const std::string& baseDir;
    Manifest& out;
    std::string error;
    std::map<int32_t, int> seen;  // entry index -> line

    bool fail(const std::string& message) {
        error = message;
        return false;
    }

    bool operand(const std::string& word, int64_t low, int64_t high, int64_t& value) {
        if (number(word, low, high, value)) return true;
        return fail("'" + word + "' is not a number from " + std::to_string(low) + " to " +
                    std::to_string(high));
    }

    bool scriptOp(const std::vector<std::string>& w) {
        if (w[0] == "bytes") {
            if (w.size() < 2) return fail("bytes needs at least one byte");
            // Each operand becomes one byte and may be written signed or unsigned: -1 and 255 both
            // give 0xFF.
            for (size_t i = 1; i < w.size(); ++i) {
                int64_t v;
                if (!operand(w[i], -128, 255, v)) return false;
                out.script.push_back(uint8_t(v));
            }
            return true;
        }
        const archive::ScriptOperation* op = archive::scriptOperation(w[0]);
        if (!op) return fail("unknown word '" + w[0] + "'");
        // The count includes the operation's own word. It is checked before the code is appended,
        // so that a script never gets an operation with too few operands.
        if (w.size() != size_t(op->operands) + 1)
            return fail(w[0] + " takes " + std::to_string(op->operands) + " operand(s)");
        out.script.push_back(op->code);
        for (size_t i = 1; i < w.size(); ++i) {
            int64_t v;
            if (!operand(w[i], -128, 255, v)) return false;
            out.script.push_back(uint8_t(v));
        }
        return true;
    }

    bool entry(const std::vector<std::string>& w, int line) {
        if (w.size() < 3) return fail("entry needs an index and a kind");
        int64_t index;
        if (!operand(w[1], 0, 255, index)) return false;
        if (seen.count(int32_t(index)))
            return fail("entry " + w[1] + " was given on line " + std::to_string(seen[int32_t(index)]));
        // Keyed by the number and not the word, so "entry 0x1" after "entry 1" is a duplicate.
        seen[int32_t(index)] = line;
        ManifestEntry e;
        e.index = int32_t(index);
        e.kind = w[2];
        e.line = line;
        size_t next = 3;
        if (index == 0) {
            if (e.kind != "script") return fail("entry 0 is the script: write 'entry 0 script [OPTIONS]'");
        } else {
            static const char* kinds[] = {"image", "picture", "module", "raw", "stored", "hex"};
            bool known = false;
            for (const char* k : kinds) known = known || e.kind == k;
            if (!known) return fail("unknown entry kind '" + e.kind + "'");
            if (w.size() < 4) return fail("entry " + w[1] + " needs a file");
            // For hex the word is the data itself, so a directory must not be put before it.
            e.path = e.kind == "hex" ? w[3] : joinPath(baseDir, w[3]);
            next = 4;
        }
        // Options come in pairs of name and value; one given twice keeps the last value. "entry 2
        // raw a.bin offset 64" has its pair at words 4 and 5. Any 32-bit number passes, negative
        // ones included.
        for (; next < w.size(); next += 2) {
            if (next + 1 >= w.size()) return fail("option '" + w[next] + "' needs a value");
            int64_t v;
            if (!operand(w[next + 1], INT32_MIN, INT32_MAX, v)) return false;
            if (w[next] == "offset")
                e.offset = int32_t(v);
            else if (w[next] == "stored-size")
                e.storedSize = int32_t(v);
            else if (w[next] == "unpacked-size")
                e.unpackedSize = int32_t(v);
            else
                return fail("unknown entry option '" + w[next] + "'");
        }
        // Entry 0 is kept apart because its bytes come from the script lines; scriptEntry stays
        // empty when the manifest has no line for it.
        if (index == 0)
            out.scriptEntry = e;
        else
            out.entries.push_back(e);
        return true;
    }

    bool title(const std::vector<std::string>& w) {
        if (w.size() != 2) return fail("title takes one word; quote a title with blanks");
        // Leaves room for a zero byte at the end of the field. title-bytes has no such limit and
        // can fill the whole field.
        if (w[1].size() > kTitleSize - 1) return fail("a title has at most 31 characters");
        out.titleBytes.assign(kTitleSize, 0);
        std::copy(w[1].begin(), w[1].end(), out.titleBytes.begin());
        return true;
    }

    bool titleBytes(const std::vector<std::string>& w) {
        if (w.size() < 2 || w.size() > kTitleSize + 1) return fail("title-bytes takes 1 to 32 bytes");
        // Clears the field first, so a later title or title-bytes line replaces an earlier one
        // entirely.
        out.titleBytes.assign(kTitleSize, 0);
        for (size_t i = 1; i < w.size(); ++i) {
            int64_t v;
            if (!operand(w[i], 0, 255, v)) return false;
            out.titleBytes[i - 1] = uint8_t(v);
        }
        return true;
    }

    // Needs at least one word. The names tested here come before script operations, so an
    // operation with one of these names could not be reached.
    bool line(const std::vector<std::string>& w, int lineNo) {
        if (w[0] == "title") return title(w);
        if (w[0] == "title-bytes") return titleBytes(w);
        if (w[0] == "entry") return entry(w, lineNo);
        if (w[0] == "directory-first") {
            if (w.size() != 1) return fail("directory-first takes nothing");
            out.directoryFirst = true;
            return true;
        }
        if (w[0] == "entry-count") {
            int64_t v;
            if (w.size() != 2) return fail("entry-count takes one number");
            if (!operand(w[1], INT32_MIN, INT32_MAX, v)) return false;
            out.entryCount = int32_t(v);
            return true;
        }
        return scriptOp(w);
    }
};

}  // namespace

bool parseManifest(const std::string& text, const std::string& baseDir, Manifest& out, std::string& error) {
    // Drops whatever the caller's Manifest held; without a title line the title is all zero bytes.
    out = Manifest{};
    out.titleBytes.assign(kTitleSize, 0);
    Parser parser{baseDir, out, {}, {}};
    std::istringstream in(text);
    std::string line;
    for (int lineNo = 1; std::getline(in, line); ++lineNo) {
        std::vector<std::string> words;
        bool ok = splitWords(line, words, parser.error);
        // Blank lines and comments give no words, but they still count towards lineNo.
        if (ok && words.empty()) continue;
        if (!ok || !parser.line(words, lineNo)) {
            error = std::to_string(lineNo) + ": " + parser.error;
            return false;
        }
    }
    return true;
}
