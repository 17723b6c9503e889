#pragma once
// Text from outside the program (an archive's title, a manifest's words, a line of the
// settings file, a path read from there) made safe to print: a terminal takes control bytes
// as commands (ESC starts the sequences that retitle the window, move the cursor or rewrite
// the screen), so each one is shown as \xNN, and a backslash as \\. Valid UTF-8 stays as it
// is, but for its C1 controls (U+0080 to U+009F); a byte that is no part of valid UTF-8 is
// shown as \xNN too.
#include <string>
#include <string_view>

namespace base {

std::string terminalText(std::string_view text);

}  // namespace base
