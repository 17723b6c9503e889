#pragma once
// The script's byte code: each operation byte, its word in a manifest and how many signed
// operand bytes follow it. Any other byte is no operation (the player stays on it).
// Header-only, so that krvtool reads the format without the player.
#include <cstdint>
#include <string_view>

namespace archive {

enum ScriptOp : uint8_t {
    kOpLoadImage = 1,
    kOpPopItem = 2,
    kOpLoadMusic = 3,
    kOpLoadPicture = 4,
    kOpWaitForMusic = 5,
};

struct ScriptOperation {
    uint8_t code;
    const char* word;
    int32_t operands;
};

inline constexpr ScriptOperation kScriptOperations[] = {
    {kOpLoadImage, "exe", 1},       {kOpPopItem, "pop", 0},       {kOpLoadMusic, "music", 1},
    {kOpLoadPicture, "picture", 1}, {kOpWaitForMusic, "wait", 2},
};

// The operation a byte stands for, or null when it is none.
constexpr const ScriptOperation* scriptOperation(uint8_t code) {
    for (const ScriptOperation& op : kScriptOperations)
        if (op.code == code) return &op;
    return nullptr;
}

// The operation a manifest word names, or null.
constexpr const ScriptOperation* scriptOperation(std::string_view word) {
    for (const ScriptOperation& op : kScriptOperations)
        if (word == op.word) return &op;
    return nullptr;
}

// Operand bytes after an operation byte; 0 for a byte that is no operation.
constexpr int32_t scriptOperands(uint8_t code) {
    const ScriptOperation* op = scriptOperation(code);
    return op ? op->operands : 0;
}

}  // namespace archive
