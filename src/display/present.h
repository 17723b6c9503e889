#pragma once
// presentFrame: puts the current frame buffer on screen (Part of the present gate).

namespace display {

void presentFrame();

}  // namespace display
