// The recording's screen: what the window or the full-screen display would show becomes
// the video's picture from the next frame on. Nothing is shown anywhere.
#include "platform/headless/picture_screen.h"
#include "platform/headless/video.h"
#include "platform/recorded_time.h"
#include "platform/recorder/recorder.h"

namespace recorder {

using namespace platform;  // the platform's stand-ins this driver implements

namespace {

void present(const uint8_t* top, int width, int height, std::ptrdiff_t rowStep, PixelLayout layout) {
    auto picture = std::make_shared<Picture>();
    packPicture(*picture, top, width, height, rowStep, layout);
    recorded::present(std::move(picture));
}

uint32_t neverLost() { return 0; }

// The rest is the headless screen's: its desktop, so that a recorded run sets the same
// modes, and a full screen that is always ours.
const win::ScreenBackend& shown = headless::screen;
const win::ScreenBackend screen{shown.desktop,
                                headless::showDibTo<present>,
                                shown.enterFullscreen,
                                shown.setVirtualMode,
                                headless::showSurfaceTo<present>,
                                shown.leaveFullscreen,
                                shown.ownsFullscreen,
                                neverLost};

}  // namespace

const win::VideoBackend recordedVideo{nullptr, &headless::windows, &screen, &recordedEvents};

}  // namespace recorder
