#pragma once
// What the libraries under the platform say about themselves (ALSA's "ALSA lib ..." lines):
// detail for the run's debug log, not for the user's terminal. The shell points it at the
// log; until then the lines are dropped.

namespace platform {

using LibraryLog = void (*)(const char* line);
void setLibraryLog(LibraryLog log);
void libraryLog(const char* line);

}  // namespace platform
