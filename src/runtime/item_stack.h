#pragma once
// The ItemStack: loaded executable images and pictures, consumed last in, first out.
#include <cstdint>

#include "base/part_memory.h"

namespace runtime {

constexpr int32_t kItemExecutable = 1;
constexpr int32_t kItemPicture = 2;
constexpr int32_t kItemStackSize = 256;

struct ItemRecord {
    int32_t kind;
    base::Block block;
    uint32_t entry;     // flat address of the part's entry point
    uint32_t stackTop;  // the image's own stack address, recorded and not used
};

extern ItemRecord itemStack[kItemStackSize];
extern int32_t itemCount;

// Pushes a record; false (with a log line) when the stack is full, and the caller
// then still owns the record's base::Block.
bool pushItem(const ItemRecord& record);
void popItem();

void loadPictureItem(int32_t entry);  // script operation 4: the converted picture, pushed

}  // namespace runtime
