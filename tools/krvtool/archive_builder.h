#pragma once
// Lays out a .KRV file from a parsed manifest: header, script, entries in manifest
// order, directory. Warnings (entries the player can't use as they are) go to stderr.
#include <cstdint>
#include <string>
#include <vector>

#include "manifest.h"

bool buildArchive(const Manifest& manifest, std::vector<uint8_t>& file, std::string& error);

bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes);
// Replaces the file; on failure removes what was written, so no half file is left behind.
bool writeWholeFile(const std::string& path, const std::vector<uint8_t>& bytes);
