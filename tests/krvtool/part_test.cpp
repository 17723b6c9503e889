// krvtool part alone: C and assembly sources to an image that plays, compiler flags passed
// on, and the messages when a source or the compiler fails.
#include "krvtool_files.h"
#include "support/png_file.h"

namespace {

using namespace krvtool_test;

// GREEN is defined nowhere here and level() lives in another file, so the part builds only if the
// flags after -- reach gcc and both sources are linked.
const char kPart[] = R"(#include <korvanel_part.h>
uint32_t level(void); /* in level.S */
void part_main(const StartFrame *frame, uint32_t *infoBlockCell) {
    HostInfoBlock *info = kp_info(infoBlockCell);
    uint16_t colour = kp_rgb(info, level(), GREEN, 0);
    for (uint32_t i = 0; i < info->width * info->height; ++i) info->frameBuffer[i] = colour;
    kp_present(frame);
}
KP_DEFINE_ENTRY(part_main);
)";

// Returns 0xF8 in eax, where 32-bit C code looks for an integer result. The .note.GNU-stack
// section tells the linker that this object needs no executable stack.
const char kLevel[] = R"(    .text
    .globl level
level:
    movl $0xF8, %eax
    ret
    .section .note.GNU-stack, "", @progbits
)";

TEST(KrvtoolPart, CompilesLinksAndMakesAnImageThatPlays) {
    TempDir dir;
    writeText(dir.path / "fill.c", kPart);
    writeText(dir.path / "level.S", kLevel);
    const fs::path img = dir.path / "fill.img";
    Result part = krvtool("part " + shellWord(dir.path / "fill.c") + " " + shellWord(dir.path / "level.S") +
                          " -o " + shellWord(img) + " -- -DGREEN=0x80");
    ASSERT_EQ(part.status, 0) << part.out;
    EXPECT_EQ(part.out, "");

    // The image's path is relative to the manifest, which lies beside it.
    writeText(dir.path / "fill.manifest", "title Fill\nentry 1 image fill.img\nexe 1\npop\n");
    ASSERT_EQ(
        krvtool("pack " + shellWord(dir.path / "fill.manifest") + " -o " + shellWord(dir.path / "fill.krv"))
            .status,
        0);
    fs::create_directories(dir.path / "frames");
    // SDL's dummy drivers let the player run where there is no display or sound device.
    Result play = runCommand("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " KORVANEL_BINARY_DIR
                             "/src/korvanel --run --headless --drive-c " +
                             shellWord(dir.path) + " --dump-frames " + shellWord(dir.path / "frames") + " " +
                             shellWord(dir.path / "fill.krv"));
    ASSERT_EQ(play.status, 0) << play.out;
    testing_support::Png frame = testing_support::readPng((dir.path / "frames" / "000000.png").string());
    // Without a decoded image there is no pixel to look up, so stop here.
    ASSERT_GT(frame.width, 0);
    const uint8_t* p = frame.at(frame.width / 2, frame.height / 2);
    // A 16-bit pixel cannot hold eight bits for each channel, so values may come back rounded: red
    // passes from 0xF0 up, green from 120 to 136 (0x80 is 128), and only a blue of 0 must be
    // exact.
    EXPECT_GE(p[0], 0xF0);       // red from the assembly
    EXPECT_NEAR(p[1], 0x80, 8);  // green from the flag after --
    EXPECT_EQ(p[2], 0);
}

TEST(KrvtoolPart, DepfileIsOneRuleForTheImageWhatEverItsName) {
    TempDir dir;
    writeText(dir.path / "fill.c", kPart);
    writeText(dir.path / "level.S", kLevel);
    const fs::path img = dir.path / "a part.img", depfile = dir.path / "a part.img.d";
    Result part = krvtool("part " + shellWord(dir.path / "fill.c") + " " + shellWord(dir.path / "level.S") +
                          " -o " + shellWord(img) + " --depfile " + shellWord(depfile) + " -- -DGREEN=0");
    ASSERT_EQ(part.status, 0) << part.out;
    const std::string rule = readFile(depfile);
    // The space in the name must come out as a backslash and a space; unescaped, make would read
    // two targets.
    EXPECT_EQ(rule.rfind((dir.path / "a\\ part.img: ").string(), 0), 0u) << rule;
    // What the SDK links in too: a new layout or runtime remakes the part.
    for (const char* source : {"fill.c", "level.S", "korvanel_part.h", "part.ld", "libkorvanel_part.a"})
        EXPECT_NE(rule.find(source), std::string::npos) << source << "\n" << rule;
    // One rule: every line but the last goes on, and none is only a continuation.
    ASSERT_FALSE(rule.empty());
    EXPECT_EQ(rule.back(), '\n');
    // Visits each newline but the last, where end + 1 equals the size. A line before the last must
    // end in a backslash, and a line holding only a space and a backslash would continue the rule
    // without naming a file.
    for (size_t end = rule.find('\n'); end + 1 < rule.size(); end = rule.find('\n', end + 1)) {
        EXPECT_EQ(rule[end - 1], '\\') << rule;
        EXPECT_NE(rule.substr(end + 1, 3), " \\\n") << rule;
    }
}

// A source named like a response file (@FILE) or with a colon: gcc must read the file, and the
// rule must name it, not end at its colon.
TEST(KrvtoolPart, OddSourceNamesAreFilesToGccAndWordsOfTheRule) {
    TempDir dir;
    const std::string source = "@odd: name.c";
    writeText(dir.path / source, kPart);
    writeText(dir.path / "level.S", kLevel);
    writeText(dir.path / "odd: name.c", "not the file given");  // what "@" would make gcc read as options
    // Run from the directory with bare names: gcc takes an argument as a response file only when
    // it starts with @, which a full path would hide.
    const Result part = runCommand("cd " + shellWord(dir.path) + " && " + shellWord(kKrvtool) + " part " +
                                   shellWord(source) +
                                   " level.S -o odd.img --depfile odd.img.d -- -DGREEN=0");
    ASSERT_EQ(part.status, 0) << part.out;
    const std::string rule = readFile(dir.path / "odd.img.d");
    EXPECT_EQ(rule.rfind("odd.img: ", 0), 0u) << rule;
    EXPECT_NE(rule.find("@odd\\:\\ name.c"), std::string::npos) << rule;
    // The target's own colon is at index 7, so the search from 8 finds only a further one. The
    // escaped colon in the source's name is followed by a backslash, not a space, and does not
    // match.
    EXPECT_EQ(rule.find(": ", 8), std::string::npos) << "a second rule: " << rule;

    writeText(dir.path / "line\nbreak.c", kPart);
    const Result broken = runCommand("cd " + shellWord(dir.path) + " && " + shellWord(kKrvtool) +
                                     " part 'line\nbreak.c' -o lb.img --depfile lb.img.d");
    EXPECT_EQ(broken.status, 1) << broken.out;
    EXPECT_NE(broken.out.find("has a line break in its name, which no depfile can hold"), std::string::npos)
        << broken.out;
    EXPECT_FALSE(fs::exists(dir.path / "lb.img.d"));
}

TEST(KrvtoolPart, SaysWhatFailedAndWhichPackageIsMissing) {
    TempDir dir;
    writeText(dir.path / "broken.c", "this is not C\n");
    Result broken = krvtool("part " + shellWord(dir.path / "broken.c") + " -o " +
                            shellWord(dir.path / "b.img"));
    EXPECT_EQ(broken.status, 1);
    EXPECT_NE(broken.out.find("krvtool: compiling '" + (dir.path / "broken.c").string() + "' failed"),
              std::string::npos)
        << broken.out;
    EXPECT_FALSE(fs::exists(dir.path / "b.img"));

    // A gcc without 32-bit support: it fails, and has no 32-bit libgcc to name.
    fs::create_directories(dir.path / "bin");
    // Asked for libgcc, this script prints the bare name, as gcc does when it finds no such file;
    // anything else fails.
    writeText(dir.path / "bin" / "gcc",
              "#!/bin/sh\ncase \"$*\" in *-print-libgcc-file-name*) echo libgcc.a;; *) exit 1;; esac\n");
    fs::permissions(dir.path / "bin" / "gcc", fs::perms::owner_all);
    writeText(dir.path / "ok.c", "int x;\n");
    // The fake directory goes before the real PATH, so gcc is the script while other tools are
    // still found.
    Result noMultilib = runCommand("PATH=" + shellWord(dir.path / "bin") + ":\"$PATH\" " +
                                   shellWord(kKrvtool) + " part " + shellWord(dir.path / "ok.c") + " -o " +
                                   shellWord(dir.path / "o.img"));
    EXPECT_EQ(noMultilib.status, 1);
    EXPECT_NE(noMultilib.out.find("install the Debian package gcc-multilib"), std::string::npos)
        << noMultilib.out;

    // No source is given, so this is wrong usage, not a failed compile.
    EXPECT_EQ(krvtool("part -o " + shellWord(dir.path / "o.img")).status, 2);
}

}  // namespace
