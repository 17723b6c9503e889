#pragma once
// Which build of a part an image is: a hash of its program bytes (before relocation), the
// same whether it is taken from the image or from the ELF the image was made from. It tells a
// debug file of this build from one of another; it is no defence against a file made to match.
#include <cstddef>
#include <cstdint>

namespace platform {

uint64_t imageHash(const uint8_t* bytes, size_t size);

}  // namespace platform
