#pragma once
// korvanel-thumbnailer: an archive's thumbnail for the file manager, from one headless run
// in the sandbox like any other, that stops at the first picture with more than one colour
// or after the first seconds, and writes nothing but the thumbnail.
#include <string>

namespace shell {

constexpr double kThumbnailSeconds = 3;  // the run is asked to end then, as Esc asks it
constexpr int kThumbnailTimeLimit = 8;   // and the program ends then, whatever it is doing
constexpr int kMaxThumbnailSize = 4096;

// 0 the thumbnail was written to out (size pixels wide, a PNG); 1 the archive could not be
// opened, showed no picture, or out could not be written (out is then as it was).
int writeThumbnail(const std::string& archive, const std::string& out, int size);

}  // namespace shell
