// Text from outside on the terminal: every byte that a terminal takes as a command escaped,
// printable text and valid UTF-8 kept.
#include <gtest/gtest.h>

#include <string>

#include "base/terminal_text.h"

namespace {

// A byte that is not kept becomes a backslash, x and two lowercase hex digits, one escape for each
// byte. A backslash in the input is doubled, so that text spelling out an escape can be told from
// a real one. The literals break off after 9b because a hex escape in C++ would take the digit 2
// that follows as well, and the NUL case gives its length, 4, or the string would stop after the
// a.
TEST(TerminalText, ControlsAreEscapedAndTextIsKept) {
    struct Case {
        const char* name;
        std::string in, out;
    } cases[] = {
        {"plain", "Amber Sleet 1.04", "Amber Sleet 1.04"},
        {"OSC title", "\x1b]0;owned\x07", "\\x1b]0;owned\\x07"},
        {"CSI in 7 bits", "\x1b[2J", "\\x1b[2J"},
        {"line ends and tab", "a\nb\r\tc", "a\\x0ab\\x0d\\x09c"},
        {"NUL and DEL", std::string("a\0b\x7f", 4), "a\\x00b\\x7f"},
        {"a backslash", "C:\\demo", "C:\\\\demo"},
        {"UTF-8", "Gr\xc3\xbc\xc3\x9f \xe2\x82\xac \xf0\x9f\x8e\xb5",
         "Gr\xc3\xbc\xc3\x9f \xe2\x82\xac \xf0\x9f\x8e\xb5"},
        {"CSI as a raw C1 byte",
         "\x9b"
         "2J",
         "\\x9b2J"},
        {"C1 controls in UTF-8",
         "\xc2\x9b"
         "2J\xc2\x85",
         "\\xc2\\x9b2J\\xc2\\x85"},
        {"NBSP, the first after C1", "\xc2\xa0", "\xc2\xa0"},
        {"a cut sequence", "\xe2\x82", "\\xe2\\x82"},
        {"an overlong slash", "\xc0\xaf", "\\xc0\\xaf"},
        {"a surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"past U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
        {"Latin-1 bytes", "caf\xe9", "caf\\xe9"},
    };
    for (const Case& c : cases) EXPECT_EQ(base::terminalText(c.in), c.out) << c.name;
}

}  // namespace
