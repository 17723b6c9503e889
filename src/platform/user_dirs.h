#pragma once
// The user's own folders, as the XDG base-directory and user-dirs rules name them.
#include <string>

namespace platform {

// $XDG_CONFIG_HOME/korvanel, else ~/.config/korvanel; not created here. Empty when
// neither is set: a shared folder such as /tmp is no place for a user's files.
std::string configDir();

// $XDG_PICTURES_DIR, else the one user-dirs.dirs names; empty when there is none (a
// pictures folder that is the home folder itself counts as none, as the rules say).
std::string picturesDir();

// $TMP, where the user wants temporary files; empty when it is not set.
std::string tmpVariable();

}  // namespace platform
