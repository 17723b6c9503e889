#pragma once
// The choices of the last run, kept between launches in a small text file under
// $XDG_CONFIG_HOME/korvanel/: the Settings flags, the loaded archive and the sound setup.
// Only the settings dialog uses them; --run starts from the defaults and the command line,
// so a script plays the same on every machine.
#include <string>

#include "base/settings.h"
#include "sound/kit_config.h"

namespace shell {

struct Remembered {
    base::Settings settings;
    std::string archive;      // absolute
    int32_t windowScale = 0;  // 0: automatic
    sound::KitConfig kit;
};

std::string rememberedPath();  // empty when there is no config folder

// The file's choices; a missing, unreadable or damaged file gives the defaults and a line
// on stderr.
Remembered readRemembered(const std::string& path);
// A line on stderr when the file can't be written; never a failure.
void writeRemembered(const std::string& path, const Remembered& choices);

// Starts remembering: reads the file and presets this launch from it. The command line's
// flags come on top; its archive, when it named one, wins over the remembered one. With
// neither, the installed sample demo (share/korvanel/sample.krv) is offered.
void restoreRemembered(bool archiveFromCommandLine);
// After "OK - Run Demo": the flags, archivePath (made absolute) and the sound setup. Nothing is written
// before restoreRemembered, so tests and --run leave the user's file alone.
void rememberRun();
// After the sound setup's OK: its choices only, so that a flag given for this launch is not
// stored by it.
void rememberSoundSetup();

}  // namespace shell
