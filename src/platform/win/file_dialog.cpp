/*
 * Shows the open-file dialog in a loop until an answer can be used or the user gives up.
 * makeRequest turns the caller's structure into a FileRequest, the dialog backend fills in a typed
 * name, and resolve turns that name into a path. A name that resolves to nothing brings a notice
 * and another round. The caller's structure is written only once the path is known to fit.
 */
#include "platform/win/file_dialog.h"

#include <fnmatch.h>
#include <strings.h>

#include <cstring>
#include <filesystem>

#include "platform/win/dialog_backend.h"
#include "platform/win/file_dialog_internal.h"

namespace win {

namespace {

// With an error_code, a missing or unreadable path gives false instead of an exception.
bool isFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

size_t nameStart(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

// Only the last path part counts, so "maps.d/demo" has no extension; a leading dot, as in ".demo",
// counts as one.
bool hasExtension(const std::string& path) { return path.find('.', nameStart(path)) != std::string::npos; }

FileRequest makeRequest(const OPENFILENAMEA& ofn) {
    FileRequest request{ofn.hwndOwner, ofn.lpstrTitle ? ofn.lpstrTitle : "Open", "", {}, 0};
    // strnlen stops at nMaxFile, so a buffer without a terminator isn't read past its end.
    request.start.assign(ofn.lpstrFile, strnlen(ofn.lpstrFile, ofn.nMaxFile));
    // "Archives\0*.KRV\0\0" gives one pair: p steps over each string and its terminator, and the
    // empty string ends the loop.
    for (const char* p = ofn.lpstrFilter; p && *p;) {
        std::string name = p;
        p += name.size() + 1;
        std::string patterns = p;
        p += patterns.size() + 1;
        request.filters.emplace_back(name, patterns);
    }
    // nFilterIndex counts from 1; 0 or a number past the list leaves the first filter chosen.
    if (ofn.nFilterIndex > 0 && ofn.nFilterIndex <= request.filters.size())
        request.filterIndex = ofn.nFilterIndex - 1;
    return request;
}

// The file named `stem` plus the extension, the extension in any letter case (names on
// Linux keep their case, and "demo" should find "demo.krv" as well as "demo.KRV").
std::string withExtension(const std::string& stem, const std::string& extension) {
    // The exact name goes first, so it wins over a neighbour that differs only in case.
    std::string exact = stem + "." + extension;
    if (isFile(exact)) return exact;
    size_t start = nameStart(stem);
    std::string dir = start ? stem.substr(0, start) : std::string("./");
    std::string name = stem.substr(start) + ".";
    std::error_code ec;
    // A directory that can't be opened sets ec and gives an empty range, hence the empty result.
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        std::string candidate = entry.path().filename().string();
        if (candidate.size() == name.size() + extension.size() &&
            candidate.compare(0, name.size(), name) == 0 &&
            strcasecmp(candidate.c_str() + name.size(), extension.c_str()) == 0 &&
            isFile(stem.substr(0, start) + candidate))
            return stem.substr(0, start) + candidate;
    }
    return "";
}

// The path an answer stands for, or empty when it must exist and doesn't.
std::string resolve(const OPENFILENAMEA& ofn, const std::string& typed) {
    bool mustExist = ofn.Flags & (OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST);
    if (ofn.lpstrDefExt && *ofn.lpstrDefExt && !hasExtension(typed)) {
        if (!mustExist) return typed + "." + ofn.lpstrDefExt;
        std::string found = withExtension(typed, ofn.lpstrDefExt);
        if (!found.empty()) return found;
    }
    // A typed name without an extension may itself be a file, so it still gets its chance here.
    return !mustExist || isFile(typed) ? typed : std::string();
}

}  // namespace

bool filterMatches(const std::string& patterns, const std::string& name) {
    size_t begin = 0;
    while (begin <= patterns.size()) {
        size_t end = patterns.find(';', begin);
        if (end == std::string::npos) end = patterns.size();
        std::string pattern = patterns.substr(begin, end - begin);
        // Empty pieces, as in "*.KRV;;*.X", match nothing.
        if (!pattern.empty() && fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0) return true;
        begin = end + 1;
    }
    return false;
}

BOOL GetOpenFileNameA(OPENFILENAMEA* ofn) {
    if (!ofn || !ofn->lpstrFile || ofn->nMaxFile == 0) return FALSE;
    FileRequest request = makeRequest(*ofn);
    const DialogBackend& dialogs = dialogBackend();
    for (;;) {
        std::string typed;
        if (!dialogs.openFile(request, typed)) return FALSE;
        std::string path = resolve(*ofn, typed);
        if (path.empty()) {
            dialogs.fileNotice(request, typed + "\nFile not found. Check the file name and try again.");
            continue;
        }
        // The terminator needs a place too: an nMaxFile of 260 takes at most 259 characters.
        if (path.size() >= ofn->nMaxFile) {
            dialogs.fileNotice(request, "The path is longer than " + std::to_string(ofn->nMaxFile - 1) +
                                            " characters and can't be used:\n" + path);
            return FALSE;
        }
        std::memcpy(ofn->lpstrFile, path.c_str(), path.size() + 1);
        size_t offset = nameStart(path);
        size_t dot = path.rfind('.');
        ofn->nFileOffset = WORD(offset);
        // "/a/demo.krv" gives offsets 3 and 8. In "/a.b/demo" the dot at 2 lies before the name at
        // 5, so the extension offset is 0.
        ofn->nFileExtension = WORD(dot != std::string::npos && dot >= offset ? dot + 1 : 0);
        return TRUE;
    }
}

}  // namespace win
