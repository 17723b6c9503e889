#pragma once
// A module parsed by libopenmpt as the sound kit parses it; krvtool checks modules with the
// same call.
#include <libopenmpt/libopenmpt.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace sound {

// The module, or null with libopenmpt's reason in why.
openmpt_module* parseModule(const uint8_t* bytes, size_t size, std::string& why);

}  // namespace sound
