#pragma once
// Executable images: a DOS stub, the extended header, the program bytes and the packed
// relocation stream, loaded into a fresh base::Block and pushed as a kind-1 ItemRecord.
#include <cstdint>

namespace runtime {

void loadImageItem(int32_t entry);  // script operation 1

}  // namespace runtime
