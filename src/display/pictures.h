#pragma once
// Picture items: loaded, converted to pictureFormat and pushed; shown when popped.
#include <cstdint>

namespace display {

void loadPictureItem(int32_t entry);
void showPicture();  // works on the record at itemCount, after popItem lowered it

}  // namespace display
