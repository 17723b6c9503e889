#pragma once
// The temporary module file the kit loads from: "KRV" and a decimal number, in $TMP when
// that names a directory, else in drive C:'s directory; created exclusively, owner-only.
#include <cstdint>
#include <string>

namespace sound {

// The file's path, or "" when it couldn't be created or written (logged, nothing left behind)
// or when stop, asked between pieces of a few MiB, said to give up (not logged).
std::string writeTempModule(const uint8_t* bytes, uint32_t count, bool (*stop)() = nullptr);
void discardTemp(std::string& name);  // deletes the file and forgets the name

// The directory writeTempModule uses now.
std::string tempModuleDir();

}  // namespace sound
