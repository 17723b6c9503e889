// krvtool pack MANIFEST -o OUT.krv [--search DIR] [--depfile FILE] [-q]
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "archive_builder.h"
#include "archive_check.h"
#include "commands.h"
#include "debug_index.h"
#include "depfile.h"
#include "messages.h"

namespace fs = std::filesystem;

namespace {

bool fileKind(const std::string& kind) { return kind != "hex"; }

// A relative path that names nothing next to the manifest is taken from the search
// directory, where a build writes what it makes.
void searchMissing(Manifest& manifest, const std::string& base, const std::string& search) {
    std::error_code ec;
    for (ManifestEntry& e : manifest.entries) {
        if (!fileKind(e.kind) || fs::exists(e.path, ec) || e.path.rfind(base + "/", 0) != 0) continue;
        const fs::path other = fs::path(search) / e.path.substr(base.size() + 1);
        if (fs::exists(other, ec)) e.path = other.string();
    }
}

std::string prerequisites(const char* manifestPath, const Manifest& m) {
    std::string words = depfileWord(manifestPath);
    for (const ManifestEntry& e : m.entries)
        if (fileKind(e.kind)) words += " \\\n " + depfileWord(e.path);
    return words;
}

}  // namespace

int packCommand(int argc, char** argv) {
    const char* manifestPath = nullptr;
    const char* outPath = nullptr;
    const char* searchDir = nullptr;
    const char* depfile = nullptr;
    bool bad = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "-o") && i + 1 < argc)
            outPath = argv[++i];
        else if (!std::strcmp(argv[i], "--search") && i + 1 < argc)
            searchDir = argv[++i];
        else if (!std::strcmp(argv[i], "--depfile") && i + 1 < argc)
            depfile = argv[++i];
        else if (!std::strcmp(argv[i], "-q"))
            warningsLeftOut = true;
        else if (!manifestPath && argv[i][0] != '-')
            manifestPath = argv[i];
        else
            bad = true;
    }
    if (bad || !manifestPath || !outPath) return usageError("pack");
    std::vector<uint8_t> text;
    if (!readWholeFile(manifestPath, text)) return fail("can't read '%s'", manifestPath);
    std::string base = manifestPath;
    size_t slash = base.rfind('/');
    base = slash == std::string::npos ? "." : base.substr(0, slash ? slash : 1);

    Manifest manifest;
    std::string error;
    std::vector<uint8_t> file;
    if (!parseManifest(std::string(text.begin(), text.end()), base, manifest, error))
        return fail("%s:%s", manifestPath, error.c_str());
    if (searchDir) searchMissing(manifest, base, searchDir);
    if (!buildArchive(manifest, file, error)) return fail("%s:%s", manifestPath, error.c_str());
    if (!writeWholeFile(outPath, file)) return fail("can't write '%s'", outPath);
    if (!writeDebugIndex(outPath, manifest)) return fail("can't write '%s.symbols'", outPath);
    if (depfile) {
        std::vector<std::string> names = {outPath, manifestPath};
        for (const ManifestEntry& e : manifest.entries)
            if (fileKind(e.kind)) names.push_back(e.path);
        if (const std::string* name = unnameableInDepfile(names))
            return fail("'%s' has a line break in its name, which no depfile can hold", name->c_str());
        if (!writeDepfile(depfile, outPath, prerequisites(manifestPath, manifest)))
            return fail("can't write '%s'", depfile);
    }
    // What the player would skip is worth a warning, not a refusal: test archives are
    // broken on purpose. Under -q it is not looked for at all, since the player's own
    // reader would say what it skips on stderr too.
    if (!warningsLeftOut)
        for (const CheckLine& line : checkArchive(outPath))
            if (line.problem) warn("%s: %s", outPath, line.text.c_str());
    return 0;
}
