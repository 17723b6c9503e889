#pragma once
// Modules of the program's own (libkorvanel-*.so), loaded the first time they are needed: looked
// for beside the program, then in ../lib/korvanel (the installed layout), found from
// /proc/self/exe alone, so that nothing from outside the program (its environment, the
// directory it runs in) chooses the code it loads.

namespace platform {

// The module's entry point, or null after a line on stderr naming the file, the loader's
// reason and `consequence`. A module is never unloaded.
void* loadModuleEntry(const char* file, const char* entry, const char* consequence);

}  // namespace platform
