// Modules and plays. A module is parsed before the player can reach it, so only the calls
// that touch a module the player may be rendering take the render lock.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "base/debug_log.h"
#include "platform/read_file.h"
#include "sound/kit_state.h"
#include "sound/module_load.h"

namespace sound {

using kit::state;

namespace {

bool known(Module* module) {
    return module && std::find(state.modules.begin(), state.modules.end(), module) != state.modules.end();
}

bool readFile(const char* fileName, std::vector<uint8_t>& bytes) {
    FILE* f = platform::openForReading(fileName);
    if (!f) return false;
    // Sized once from the file's length: a large module is read in one go, not regrown.
    long size = std::fseek(f, 0, SEEK_END) == 0 ? std::ftell(f) : -1;
    bool ok = size >= 0 && std::fseek(f, 0, SEEK_SET) == 0;
    if (ok) {
        bytes.resize(size_t(size));
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
        ok = !std::ferror(f);
    }
    std::fclose(f);
    return ok;
}

void releasePlay(kit::PlaySlot& slot) {
    if (slot.module) slot.module->play = 0;
    slot.module = nullptr;
    slot.handle = 0;
    slot.written.store(0);
    slot.lastPosition = ~0ull;
}

}  // namespace

ModuleHandle soundLoadModule(const char* fileName) {
    std::vector<uint8_t> bytes;
    if (!readFile(fileName, bytes)) {
        base::debugLog("Can't read module file.\n");
        return nullptr;
    }
    std::string why;
    openmpt_module* mod = parseModule(bytes.data(), bytes.size(), why);
    if (!mod) {
        base::debugLog("Can't load module: %s\n", why.c_str());
        return nullptr;
    }
    openmpt_module_set_render_param(mod, OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH,
                                    state.config.interpolationFilter);
    openmpt_module_set_render_param(mod, OPENMPT_MODULE_RENDER_STEREOSEPARATION_PERCENT,
                                    state.config.stereoSeparation);
    Module* module = new Module{mod, 0, false};
    state.modules.push_back(module);
    return module;
}

PlayHandle soundPlayModule(ModuleHandle module, int loop) {
    if (!known(module)) return 0;
    if (module->play) soundStopModule(module->play);
    auto free = std::find_if(std::begin(state.plays), std::end(state.plays),
                             [](const kit::PlaySlot& s) { return s.handle == 0; });
    if (free == std::end(state.plays)) {
        base::debugLog("Too many modules playing.\n");
        return 0;
    }
    std::lock_guard<std::mutex> lock(state.renderLock);
    openmpt_module_set_repeat_count(module->mod, loop ? -1 : 0);
    if (module->played) openmpt_module_set_position_order_row(module->mod, 0, 0);
    module->played = true;
    releasePlay(*free);
    free->handle = state.nextHandle++;
    free->module = module;
    module->play = free->handle;
    return free->handle;
}

void soundStopModule(PlayHandle handle) {
    kit::PlaySlot* slot = kit::findPlay(handle);
    if (!slot) return;
    std::lock_guard<std::mutex> lock(state.renderLock);
    releasePlay(*slot);
}

void soundFreeModule(ModuleHandle module) {
    if (!known(module)) return;
    {
        std::lock_guard<std::mutex> lock(state.renderLock);
        if (kit::PlaySlot* slot = kit::findPlay(module->play)) releasePlay(*slot);
    }
    // Out of the player's reach now: freeing a large module must not hold up its next buffer.
    openmpt_module_destroy(module->mod);
    state.modules.erase(std::find(state.modules.begin(), state.modules.end(), module));
    delete module;
}

namespace kit {

void freeAllModules() {
    while (!state.modules.empty()) soundFreeModule(state.modules.back());
}

}  // namespace kit
}  // namespace sound
