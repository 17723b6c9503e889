#pragma once
// Executable images: a DOS stub, the extended header, the program bytes and the packed
// relocation stream, loaded into a fresh base::Block and pushed as a kind-1 ItemRecord.
#include <cstdint>

#include "base/part_memory.h"
#include "runtime/image_layout.h"

namespace runtime {

void loadImageItem(int32_t entry);  // script operation 1

// The image's program in a fresh Block of its memory size, its fixups applied for that Block
// and dataSelector. 0 when there is no memory for it (bad stays null) or when a fixup is bad
// (bad says why).
base::Block relocateImage(const uint8_t* bytes, const ImageLayout& layout, uint16_t dataSelector,
                          const char*& bad);

}  // namespace runtime
