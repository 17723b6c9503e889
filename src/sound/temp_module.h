#pragma once
// The temporary module file the kit loads from, in $TMP when that names a directory, else in
// drive C:'s directory: owner-only, and without a name from the moment it is open (where the
// file system can't make a nameless file, "KRV" and a number, removed before it is written),
// so that a player that dies while loading leaves nothing behind. The kit reads it through
// the descriptor the file is kept open by.
#include <cstdint>
#include <string>

namespace sound {

struct TempModule {
    int fd = -1;
    std::string path;  // what the kit opens: the open descriptor's path
    bool empty() const { return fd < 0; }
};

// The file, or an empty one when it couldn't be created or written (logged, nothing left
// behind) or when stop, asked between pieces of a few MiB, said to give up (not logged).
TempModule writeTempModule(const uint8_t* bytes, uint32_t count, bool (*stop)() = nullptr);
void discardTemp(TempModule& module);  // closes the file, which goes with it

// The directory writeTempModule uses now; "" when there is none.
std::string tempModuleDir();

// At start: removes the temporary modules that players killed in the middle of a load left
// there before their files lost their names. Gives how many went.
int sweepTempModules();

}  // namespace sound
