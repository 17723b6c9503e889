// The command line as a user types it: the real program, its exit status and what it says.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;
using testing_support::runProgram;

const std::string kProgram = KORVANEL_BINARY_DIR "/src/korvanel";
const std::string kGood = KORVANEL_BINARY_DIR "/tests/shell/empty_script.krv";
const char kOpenFailed[] = "Korvanel Error: Can't open KRV file!\n";

// Each test gets a folder of its own with three bad archives in it: a folder named like one, a
// file shorter than a header, and a header whose directory lies out of reach. Names absent from
// it, such as none.krv, serve the missing-file cases.
struct ProgramCommandLine : testing::Test {
    fs::path dir;
    void SetUp() override {
        // mkdtemp writes the chosen name over the six X's, so the pattern has to be a writable
        // array and not a string literal.
        char pattern[] = "/tmp/korvanel-cli-XXXXXX";
        dir = mkdtemp(pattern);
        fs::create_directories(dir / "folder.krv");
        // These 22 characters are the 22 in the expected "22 of 48 bytes"; changing the text
        // changes the message.
        std::ofstream(dir / "short.krv") << "too short for a header";
        std::string header(48, '\0');
        // 0x10 in the second byte of a little-endian number counts 16 * 256 = 4096, while the
        // whole file is 48 bytes long.
        header[41] = 0x10;  // the directory at offset 4096, past the end
        std::ofstream(dir / "far.krv", std::ios::binary) << header;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // {good} and the names in `dir` stand for their paths.
    std::vector<std::string> expand(const std::vector<std::string>& words) const {
        std::vector<std::string> out = {kProgram, "--drive-c", dir.string()};
        for (const std::string& w : words) {
            if (w == "{good}")
                out.push_back(kGood);
            else if (w.front() == '{')
                out.push_back((dir / w.substr(1, w.size() - 2)).string());
            else
                out.push_back(w);
        }
        return out;
    }
};

TEST_F(ProgramCommandLine, ArgumentsGiveTheExitStatusAndTheMessage) {
    // x11 is named as the driver, but with DISPLAY gone there is no X server to connect to.
    const std::map<std::string, std::optional<std::string>> noDisplay = {
        {"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", "x11"}};
    // Nothing names a driver, so SDL falls back on its offscreen one, which shows nothing:
    // that is no display either. A runtime folder of our own holds no compositor's socket.
    const std::map<std::string, std::optional<std::string>> reallyNoDisplay = {
        {"DISPLAY", std::nullopt},
        {"WAYLAND_DISPLAY", std::nullopt},
        {"SDL_VIDEODRIVER", std::nullopt},
        {"XDG_RUNTIME_DIR", dir.string()}};
    // 1 + 300 + 4 = 305 characters, over the limit of 255. The status is 2, as for a bad command
    // line, not the 1 of an archive that can't be opened.
    const std::string longPath = "/" + std::string(300, 'p') + ".krv";
    struct Case {
        std::vector<std::string> args;
        int status;
        std::vector<std::string> says;  // each appears in the output; none: the output is empty
        std::map<std::string, std::optional<std::string>> env = {};
    };
    // Exit status 0 is success, 1 an archive that can't be opened, 2 a command line that is wrong,
    // 3 no display. One bad archive is enough for 1, even with a good one beside it, and both bad
    // ones are named.
    const Case cases[] = {
        {{"--help"}, 0, {"Usage: korvanel [OPTIONS] [ARCHIVE...]"}},
        {{"--run", "--headless", "{good}"}, 0, {}},
        {{"--run", "{good}", "--headless", "--max-seconds", "5"}, 0, {}},
        {{"--run", "--headless", "{good}", "{good}"}, 0, {}},
        {{"--run", "--headless", "{none.krv}"}, 1, {kOpenFailed, "none.krv\nThere is no such file.\n"}},
        {{"--run", "--headless", "{one.krv}", "{good}", "{two.krv}"}, 1, {"one.krv\n", "two.krv\n"}},
        {{"--run", "--headless", "{folder.krv}"}, 1, {kOpenFailed, "It is a folder, not an archive file."}},
        {{"--run", "--headless", "{short.krv}"},
         1,
         {kOpenFailed, "It is not a .KRV archive: its header is cut short: 22 of 48 bytes."}},
        {{"--run", "--headless", "{far.krv}"},
         1,
         {"It is not a .KRV archive: its directory at offset 4096 lies past the end of the file."}},
        {{"--run", "--headless", "--", "-dash.krv"}, 1, {"-dash.krv\nThere is no such file."}},
        {{"--run", "--headless", longPath}, 2, {"the path is longer than 255 characters"}},
        {{"--run", "--headless"}, 2, {"korvanel: --run needs an archive to play\n"}},
        {{"--run", "{good}"}, 3, {"--run has no display to play on; give --headless"}, noDisplay},
        {{"--run", "{good}"}, 3, {"--run has no display to play on; give --headless"}, reallyNoDisplay},
        {{"{good}", "--drive-c"}, 2, {"korvanel: --drive-c needs a directory\n"}},
        {{"--max-frames"}, 2, {"korvanel: --max-frames needs a frame count\n"}},
        {{"--aspect"}, 2, {"korvanel: --aspect needs 4:3, square or stretch\n"}},
        {{"--aspect", "16:9"}, 2, {"korvanel: unknown aspect: '16:9'\n"}},
        {{"--window-scale", "9"}, 2, {"korvanel: bad window scale (a whole number from 1 to 8): '9'\n"}},
        {{"{good}", "-xh"}, 2, {"korvanel: unknown option: '-x'\n"}},
        {{"-q", "{good}"}, 2, {"korvanel: unknown option: '-q'\n"}},
        {{"--no-such-option"}, 2, {"korvanel: unknown option: '--no-such-option'\n"}},
        {{"--run=yes", "{good}"}, 2, {"korvanel: --run takes no value\n"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = expand(c.args);
        std::string line;
        // Starts after the three words that expand() puts first, and cuts each word to 40
        // characters so the 305-character path doesn't flood the trace.
        for (size_t i = 3; i < args.size(); ++i) line += args[i].substr(0, 40) + " ";
        SCOPED_TRACE(line);
        auto r = runProgram(args, c.env);
        EXPECT_EQ(r.status, c.status) << r.output;
        if (c.says.empty()) {
            EXPECT_EQ(r.output, "");
        }
        for (const std::string& text : c.says) EXPECT_NE(r.output.find(text), std::string::npos) << r.output;
    }
}

}  // namespace
