#pragma once
// The user's own folders, as the XDG base-directory rules name them.
#include <string>

namespace platform {

// $XDG_CONFIG_HOME/korvanel, else ~/.config/korvanel; not created here. Empty when
// neither is set: a shared folder such as /tmp is no place for a user's files.
std::string configDir();

}  // namespace platform
