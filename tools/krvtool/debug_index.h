#pragma once
// The index of debug files that krvtool pack writes beside an archive (ARCHIVE.symbols): for
// each image entry whose ELF lies beside its image (NAME.elf, as krvtool part keeps it), the
// hash of the image's program bytes and the ELF's path. The player finds a part's debug file
// through it and still checks the ELF against the image, so a rebuilt ELF is never taken for
// the packed image.
#include <string>

#include "manifest.h"

// Writes the index, or removes an old one when no image has a debug file; false when it
// can't be written.
bool writeDebugIndex(const std::string& archivePath, const Manifest& manifest);
