/*
 * Parses module bytes held in memory through libopenmpt, yielding either a module or a readable
 * reason for the failure.
 */
#include "sound/module_load.h"

namespace sound {

openmpt_module* parseModule(const uint8_t* bytes, size_t size, std::string& why) {
    int error = 0;
    const char* message = nullptr;
    openmpt_module* mod = openmpt_module_create_from_memory2(bytes, size, openmpt_log_func_silent, nullptr,
                                                             openmpt_error_func_store, nullptr, &error,
                                                             &message, nullptr);
    if (!mod) why = message ? message : "unknown format";
    // why has already copied the text, so the library's string can go.
    openmpt_free_string(message);
    return mod;
}

}  // namespace sound
