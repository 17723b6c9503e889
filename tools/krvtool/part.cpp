// krvtool part SOURCE... -o NAME.img [--depfile FILE] [-- CFLAGS...]: compiles C and assembly
// sources as 32-bit freestanding code, links them at 0 with their relocations kept, and makes
// the executable image, in one step. The linked ELF, with its debug information, stays beside
// the image as NAME.elf, where krvtool pack and the player's reports find it.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "archive_builder.h"
#include "commands.h"
#include "depfile.h"
#include "elf_image.h"
#include "messages.h"
#include "part_flags.h"
#include "run_program.h"
#include "sdk_paths.h"

namespace fs = std::filesystem;

namespace {

// An empty depfile means that none was asked for. The strings in cflags go to gcc alone, not to
// ld.
struct PartArgs {
    std::vector<std::string> sources;
    std::string out, depfile;
    std::vector<std::string> cflags;
};

// False when no source or no output is named. An "-o" or "--depfile" that comes last has no value,
// falls through to the '-' test and is refused like an unknown option. After "--" nothing is
// examined, so compiler flags may start with '-'.
bool parseArgs(int argc, char** argv, PartArgs& a) {
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--")) {
            a.cflags.assign(argv + i + 1, argv + argc);
            break;
        }
        if (!std::strcmp(argv[i], "-o") && i + 1 < argc)
            a.out = argv[++i];
        else if (!std::strcmp(argv[i], "--depfile") && i + 1 < argc)
            a.depfile = argv[++i];
        else if (argv[i][0] == '-')
            return false;
        else
            a.sources.push_back(argv[i]);
    }
    return !a.sources.empty() && !a.out.empty();
}

// Says why a compiler run could not work, when the cause is a missing Debian package.
void adviseOnCompiler(bool missing) {
    if (missing) {
        fail("gcc is not installed: install the Debian package gcc (apt install gcc)");
        return;
    }
    // Reached when gcc did start. An answer that is not an absolute path to an existing file means
    // gcc has no 32-bit libgcc. If the file is there, nothing is added, since gcc has already
    // written its own errors to the terminal.
    std::string libgcc = programOutput({"gcc", "-m32", "-print-libgcc-file-name"});
    while (!libgcc.empty() && libgcc.back() == '\n') libgcc.pop_back();
    std::error_code ec;
    if (libgcc.empty() || libgcc[0] != '/' || !fs::exists(libgcc, ec))
        fail(
            "gcc has no 32-bit support here: install the Debian package gcc-multilib (apt install "
            "gcc-multilib)");
}

// A fresh directory for the objects, removed when the part is made.
struct WorkDir {
    fs::path path;
    // mkdtemp fills in the X's inside pattern itself. On failure path stays empty, which is what
    // partCommand tests.
    WorkDir() {
        std::error_code ec;
        std::string pattern = (fs::temp_directory_path(ec) / "krvtool-part-XXXXXX").string();
        if (!ec && mkdtemp(pattern.data())) path = pattern;
    }
    // Runs on each return of partCommand, also after a failed compile or link. The error_code
    // overload is used because a destructor must not throw.
    ~WorkDir() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
};

// gcc's rules for each object, as the prerequisites of one rule for the image.
std::string prerequisites(const std::vector<fs::path>& depfiles) {
    std::string words;
    for (const fs::path& d : depfiles) {
        std::ifstream in(d);
        std::stringstream text;
        text << in.rdbuf();
        std::string rule = text.str();
        const size_t colon = rule.find(": ");
        if (colon == std::string::npos) continue;
        rule.erase(0, colon + 2);
        // gcc escapes blanks but not colons, which make and ninja read as a rule's own.
        for (size_t at = 0; (at = rule.find(':', at)) != std::string::npos; ++at)
            if (at == 0 || rule[at - 1] != '\\') rule.insert(at++, 1, '\\');
        // Each rule's own line end would leave the next continuation on a line of its own.
        while (!rule.empty() && (rule.back() == '\n' || rule.back() == ' ')) rule.pop_back();
        words += (words.empty() ? "" : " \\\n ") + rule;
    }
    return words;
}

}  // namespace

std::string debugFilePath(const std::string& imagePath) {
    fs::path kept = fs::path(imagePath).replace_extension(".elf");
    return kept == fs::path(imagePath) ? imagePath + ".elf" : kept.string();
}

int partCommand(int argc, char** argv) {
    PartArgs a;
    if (!parseArgs(argc, argv, a)) return usageError("part");
    if (!a.depfile.empty()) {
        std::vector<std::string> names = a.sources;
        names.push_back(a.out);
        if (const std::string* name = unnameableInDepfile(names))
            return fail("'%s' has a line break in its name, which no depfile can hold", name->c_str());
    }
    SdkPaths sdk;
    if (!findSdk(sdk)) return 1;
    WorkDir work;
    if (work.path.empty()) return fail("can't make a directory for the objects");

    std::vector<std::string> objects;
    std::vector<fs::path> depfiles;
    for (size_t i = 0; i < a.sources.size(); ++i) {
        const std::string object = (work.path / (std::to_string(i) + ".o")).string();
        std::vector<std::string> cc = {"gcc"};
        cc.insert(cc.end(), std::begin(kPartCompileFlags), std::end(kPartCompileFlags));
        cc.push_back("-I" + sdk.includeDir);
        cc.insert(cc.end(), a.cflags.begin(), a.cflags.end());
        if (!a.depfile.empty()) {
            depfiles.push_back(work.path / (std::to_string(i) + ".d"));
            cc.insert(cc.end(), {"-MD", "-MF", depfiles.back().string()});
        }
        // A name gcc would take for an option or a response file (@FILE) stays a file's.
        const std::string& source = a.sources[i];
        cc.insert(cc.end(),
                  {"-c", source[0] == '@' || source[0] == '-' ? "./" + source : source, "-o", object});
        bool missing = false;
        if (runProgram(cc, &missing) != 0) {
            adviseOnCompiler(missing);
            return fail("compiling '%s' failed", a.sources[i].c_str());
        }
        objects.push_back(object);
    }
    const std::string elf = (work.path / "part.elf").string();
    std::vector<std::string> ld = {"ld"};
    ld.insert(ld.end(), std::begin(kPartLinkFlags), std::end(kPartLinkFlags));
    ld.insert(ld.end(), {"-T", sdk.linkerScript, "-o", elf});
    ld.insert(ld.end(), objects.begin(), objects.end());
    ld.push_back(sdk.runtimeLibrary);
    bool missing = false;
    if (runProgram(ld, &missing) != 0) {
        if (missing) fail("ld is not installed: install the Debian package binutils");
        return fail("linking '%s' failed", a.out.c_str());
    }
    std::vector<uint8_t> image, linked;
    const std::string shownAs = "the part linked for " + a.out;
    if (!makeImage(elf.c_str(), image, shownAs.c_str(), true)) return 1;
    if (!writeWholeFile(a.out, image)) return fail("can't write '%s'", a.out.c_str());
    const std::string kept = debugFilePath(a.out);
    if (!readWholeFile(elf, linked) || !writeWholeFile(kept, linked))
        return fail("can't write '%s'", kept.c_str());
    // The SDK's own files shape the image as much as the sources do.
    const std::string sdkFiles = " \\\n " + depfileWord(sdk.linkerScript) + " " +
                                 depfileWord(sdk.runtimeLibrary);
    if (!a.depfile.empty() && !writeDepfile(a.depfile, a.out, prerequisites(depfiles) + sdkFiles))
        return fail("can't write '%s'", a.depfile.c_str());
    return 0;
}
