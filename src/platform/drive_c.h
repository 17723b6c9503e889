#pragma once
// Drive C: is a directory: --drive-c DIR, else $KORVANEL_DRIVE_C, else
// $XDG_STATE_HOME/korvanel (~/.local/state/korvanel). Created on demand.
#include <string>

namespace platform {

void setDriveC(const std::string& dir);           // from --drive-c
std::string driveCDir();                          // the directory, created if missing
std::string driveCPath(const std::string& name);  // a file directly in that directory

}  // namespace platform
