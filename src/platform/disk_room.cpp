/*
 * Measures the room left on the file system behind an open descriptor and words a shortfall
 * against the margin as a message.
 */
#include "platform/disk_room.h"

#include <sys/statvfs.h>

#include <algorithm>

namespace platform {

uint64_t diskMargin(uint64_t diskBytes) { return std::min<uint64_t>(256ull << 20, diskBytes / 16); }

std::string diskRoomShort(int fd, uint64_t onTheirWay) {
    struct statvfs st {};
    if (::fstatvfs(fd, &st) != 0) return "";  // no figure to go by: writing tells
    const uint64_t unit = st.f_frsize ? st.f_frsize : st.f_bsize;
    // f_bavail leaves out the blocks reserved for root.
    const uint64_t left = uint64_t(st.f_bavail) * unit;
    if (left >= diskMargin(uint64_t(st.f_blocks) * unit) + onTheirWay) return "";
    return "only " + std::to_string(left >> 20) + " MiB left on the disk";
}

}  // namespace platform
