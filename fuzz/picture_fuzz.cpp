// Pictures: a run whose script loads entry 1 as a picture and shows it, on the headless
// display in a window or full screen, in either 16-bit layout.
#include <vector>

#include "base/settings.h"
#include "harness.h"
#include "platform/guest/guest_memory.h"
#include "platform/options.h"
#include "targets.h"

namespace fuzz {

int pictureInput(const uint8_t* data, size_t size) {
    setUp();
    if (size < 1) return 0;
    uint64_t before = guest::bytesInUse();
    base::settings.fullscreen = data[0] & 1;
    base::settings.doubleSize = (data[0] >> 1) & 1;
    base::settings.resizeToFullscreen = (data[0] >> 2) & 1;
    platform::options.pixelFormat555 = (data[0] >> 3) & 1;
    // Bit 4: the picture is loaded twice and shown twice, the second load over the first.
    std::vector<uint8_t> script = {4, 1, 2};
    if (data[0] & 0x10) script = {4, 1, 4, 1, 2, 2};
    std::vector<uint8_t> file = oneEntryArchive(data + 1, size - 1, script);
    useAsArchive(file.data(), file.size());
    playOneRun();
    checkGuestBalance(before, "picture");
    return 0;
}

}  // namespace fuzz

KORVANEL_FUZZ_ENTRY(fuzz::pictureInput)
