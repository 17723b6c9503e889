// krvtool pack MANIFEST -o OUT.krv [-q]
#include <cstdio>
#include <cstring>
#include <string>

#include "archive_builder.h"
#include "commands.h"
#include "manifest.h"

int packCommand(int argc, char** argv) {
    const char* manifestPath = nullptr;
    const char* outPath = nullptr;
    bool bad = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "-o") && i + 1 < argc)
            outPath = argv[++i];
        else if (!std::strcmp(argv[i], "-q"))
            packWarnings = false;
        else if (!manifestPath && argv[i][0] != '-')
            manifestPath = argv[i];
        else
            bad = true;
    }
    if (bad || !manifestPath || !outPath) {
        std::fprintf(stderr, "Usage: krvtool pack MANIFEST -o OUT.krv [-q]\n");
        return 2;
    }
    std::vector<uint8_t> text;
    if (!readWholeFile(manifestPath, text)) {
        std::fprintf(stderr, "krvtool pack: can't read '%s'\n", manifestPath);
        return 1;
    }
    std::string base = manifestPath;
    size_t slash = base.rfind('/');
    base = slash == std::string::npos ? "." : base.substr(0, slash ? slash : 1);

    Manifest manifest;
    std::string error;
    std::vector<uint8_t> file;
    if (!parseManifest(std::string(text.begin(), text.end()), base, manifest, error) ||
        !buildArchive(manifest, file, error)) {
        std::fprintf(stderr, "%s:%s\n", manifestPath, error.c_str());
        return 1;
    }
    if (!writeWholeFile(outPath, file)) {
        std::fprintf(stderr, "krvtool pack: can't write '%s'\n", outPath);
        return 1;
    }
    return 0;
}
