#pragma once
// The ItemStack: loaded executable images and pictures, consumed last in, first out.
#include <cstdint>

#include "base/part_memory.h"

namespace runtime {

constexpr int32_t kItemExecutable = 1;
constexpr int32_t kItemPicture = 2;
constexpr int32_t kItemStackSize = 256;

// Which build of a code part a record holds, for reports and debuggers to find its debug file.
struct ImageIdentity {
    int32_t archiveEntry = -1;  // the directory entry it was loaded from
    uint32_t programSize = 0;   // bytes of code and data from the image's start
    bool hashed = false;        // imageHash was taken: the archive's parts have debug files
    uint64_t imageHash = 0;     // platform::imageHash of the program bytes as the image held them
};

struct ItemRecord {
    int32_t kind;
    base::Block block;
    uint32_t entry;     // flat address of the part's entry point
    uint32_t stackTop;  // the image's own stack address, recorded and not used
    ImageIdentity image = {};
};

extern ItemRecord itemStack[kItemStackSize];
extern int32_t itemCount;

// Pushes a record; false (with a log line) when the stack is full, and the caller
// then still owns the record's base::Block.
bool pushItem(const ItemRecord& record);
void popItem();

void loadPictureItem(int32_t entry);  // script operation 4: the converted picture, pushed

}  // namespace runtime
