#pragma once
// Drive C: is a directory: --drive-c DIR, else $KORVANEL_DRIVE_C, else
// $XDG_STATE_HOME/korvanel, else ~/.local/state/korvanel. Created on demand. There is no
// shared fallback such as /tmp/korvanel: another user could have made it first, with links
// in it where the player's files go.
#include <string>

namespace platform {

void setDriveC(const std::string& dir);  // from --drive-c

// The directory, created if missing; "" when nothing names one (no --drive-c, no
// $KORVANEL_DRIVE_C and neither $XDG_STATE_HOME nor $HOME set to an absolute path).
std::string driveCDir();

// A file directly in that directory; "" when there is none.
std::string driveCPath(const std::string& name);

// What to tell the user when driveCDir() is "", ending in what can't be done: "..., so " + what.
std::string noDriveC(const std::string& what);

}  // namespace platform
