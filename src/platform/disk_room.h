#pragma once
// Outputs whose rate a part sets (frame dumps, recordings) stop before they fill the disk:
// once the file system holding them has less than a safety margin left, whatever was
// written so far stays complete and the user is told why nothing more was.
#include <cstdint>
#include <string>

namespace platform {

// 256 MiB, or a sixteenth of a file system smaller than 4 GiB.
uint64_t diskMargin(uint64_t diskBytes);

// "" while the file system of the open file or directory `fd` has its margin left besides
// `onTheirWay` bytes still to be written, else a message that says how much is left ("only
// 3 MiB left on the disk").
std::string diskRoomShort(int fd, uint64_t onTheirWay = 0);

}  // namespace platform
