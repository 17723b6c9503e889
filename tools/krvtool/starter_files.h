#pragma once
// The files of the demo that krvtool new writes: texts to edit, and a tune and a picture
// made here, so that the starter needs nothing from outside.
#include <cstdint>
#include <vector>

extern const char kStarterCMakeLists[];
extern const char kStarterManifest[];
extern const char kStarterPart[];

// A four-channel MOD: a square-wave sample playing a short tune that loops.
std::vector<uint8_t> starterModule();
// 320 x 200 RGB pixels, three bytes each, rows from the top.
std::vector<uint8_t> starterPicture();
