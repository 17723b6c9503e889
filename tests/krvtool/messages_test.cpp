// What krvtool says: the version, help for each command, and messages that start with
// "krvtool:" whichever layer of the player's code wrote them.
#include "krvtool_files.h"

namespace {

using namespace krvtool_test;

TEST(KrvtoolMessages, VersionAndHelpForEveryCommand) {
    Result version = krvtool("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "krvtool " KORVANEL_VERSION "\n");
    for (const char* command : {"new", "part", "image", "picture", "pack", "check", "list", "unpack"}) {
        Result help = krvtool(std::string(command) + " --help");
        EXPECT_EQ(help.status, 0) << command;
        // With a start of 0, rfind can match only at the first character, so the help must begin
        // with this usage line.
        EXPECT_EQ(help.out.rfind(std::string("Usage: krvtool ") + command + " ", 0), 0u) << help.out;
        // Run bare, each command must give status 2, the status for wrong usage; failures of the
        // work itself give 1.
        Result wrong = krvtool(command);
        EXPECT_EQ(wrong.status, 2) << command;
        // The error repeats the help's first line. substr drops the 7 characters of "Usage: ", and
        // a length of newline index - 6 takes the rest with its newline: a newline at index 30
        // gives 24 characters, 7 to 30.
        EXPECT_EQ(wrong.out, std::string("krvtool: usage: ") + help.out.substr(7, help.out.find('\n') - 6))
            << command;
    }
}

// Every option a command's parser takes is in its --help.
TEST(KrvtoolMessages, HelpOfACommandListsItsOptions) {
    const struct {
        const char* command;
        std::vector<std::string> options;
    } commands[] = {
        {"part", {"-o NAME.img", "--depfile FILE", "-- CFLAGS", "NAME.elf"}},
        {"image", {"-o OUT.img"}},
        {"picture", {"-o OUT.pic"}},
        {"pack", {"-o OUT.krv", "--search DIR", "--depfile FILE", "-q ", "OUT.krv.symbols"}},
        {"unpack", {"-o FILE"}},
        {"new", {}},
        {"check", {}},
    };
    for (const auto& c : commands) {
        Result help = krvtool(std::string(c.command) + " --help");
        EXPECT_EQ(help.status, 0) << c.command;
        // Checked both ways: a command with options must have the heading, and new and check,
        // whose lists are empty, must not.
        EXPECT_EQ(help.out.find("Options:\n") != std::string::npos, !c.options.empty()) << help.out;
        for (const std::string& option : c.options)
            EXPECT_NE(help.out.find(option), std::string::npos) << c.command << ": " << option << "\n"
                                                                << help.out;
    }
}

// A part without its entry point is refused as such, not as a part linked the wrong way.
TEST(KrvtoolMessages, APartWithoutItsEntryIsToldSo) {
    TempDir dir;
    // part_main is there but KP_DEFINE_ENTRY is left out, so the source compiles and only
    // part_entry is missing.
    writeText(dir.path / "noentry.c",
              "#include <korvanel_part.h>\n"
              "void part_main(const StartFrame *f, uint32_t *cell) { (void)cell; kp_present(f); }\n");
    Result r = krvtool("part " + shellWord(dir.path / "noentry.c") + " -o " +
                       shellWord(dir.path / "noentry.img"));
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("defines no entry point part_entry: put KP_DEFINE_ENTRY(part_main)"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("without -q"), std::string::npos) << r.out;
    // A refused part must leave no image behind for a later pack to take up.
    EXPECT_FALSE(fs::exists(dir.path / "noentry.img"));
}

TEST(KrvtoolMessages, EveryLineOnStderrStartsWithKrvtool) {
    TempDir dir;
    // Twenty zero bytes make a file that opens but holds no archive: unpack and check fail on
    // content, list and image on missing files.
    writeText(dir.path / "short.krv", std::string(20, '\0'));
    for (const std::string& args :
         {"list " + shellWord(dir.path / "none.krv"), "unpack " + shellWord(dir.path / "short.krv") + " 1",
          "image " + shellWord(dir.path / "none.elf") + " -o " + shellWord(dir.path / "x.img"),
          "check " + shellWord(dir.path / "short.krv")}) {
        // The order of the redirections matters: stderr is first pointed where stdout goes, then
        // stdout alone at /dev/null. The other way round both would be lost.
        Result r = runCommand("{ " + shellWord(kKrvtool) + " " + args +
                              " 2>&1 >/dev/null; }");  // stderr alone
        EXPECT_EQ(r.status, 1) << args;
        // On empty output the loop below would check nothing and pass.
        ASSERT_FALSE(r.out.empty()) << args;
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);) EXPECT_EQ(line.rfind("krvtool: ", 0), 0u) << line;
    }
}

TEST(KrvtoolMessages, PictureSaysHowASizeOtherThan320x200IsShown) {
    TempDir dir;
    ASSERT_EQ(krvtool("new " + shellWord(dir.path / "s")).status, 0);
    Result again = krvtool("new " + shellWord(dir.path / "s"));  // overwrites nothing
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.out.find("exists already; nothing was written"), std::string::npos) << again.out;
    const fs::path png = dir.path / "s" / "title.png";
    Result usual = krvtool("picture " + shellWord(png) + " -o " + shellWord(dir.path / "a.pic"));
    EXPECT_EQ(usual.status, 0);
    EXPECT_EQ(usual.out, "");
    // The ! makes convert take 64x40 exactly instead of fitting the picture inside it.
    ASSERT_EQ(runCommand("convert " + shellWord(png) + " -resize 64x40! " + shellWord(dir.path / "small.png"))
                  .status,
              0);
    // A different size earns a warning, not a failure: the status stays 0.
    Result small = krvtool("picture " + shellWord(dir.path / "small.png") + " -o " +
                           shellWord(dir.path / "b.pic"));
    EXPECT_EQ(small.status, 0);
    EXPECT_NE(small.out.find("krvtool: warning: '" + (dir.path / "small.png").string() +
                             "' is 64 x 40, not 320 x 200: in a window the player scales it"),
              std::string::npos)
        << small.out;
}

}  // namespace
