/*
 * Makes a thumbnail by playing the archive once, headless, through the normal start-up and
 * runOnce, then scaling the picture the backend kept from that run. It sets process-wide options
 * and does not restore them.
 */
#include "shell/thumbnail.h"

#include <cstdio>

#include "base/settings.h"
#include "platform/backends/backends.h"
#include "platform/frame_dump.h"
#include "platform/options.h"
#include "platform/replace_file.h"
#include "platform/thumbnail_image.h"
#include "platform/watchdog.h"
#include "shell/startup.h"

namespace shell {

int writeThumbnail(const std::string& archive, const std::string& out, int size) {
    if (archive.size() > base::kMaxArchivePath) {
        std::fprintf(stderr, "korvanel-thumbnailer: %s: the path is longer than %zu characters\n",
                     archive.c_str(), base::kMaxArchivePath);
        return 1;
    }
    // Started before startUp so that the limit covers start-up as well as the run; scaling and
    // writing come after it is stopped.
    platform::startWatchdog(kThumbnailTimeLimit,
                            "korvanel-thumbnailer: the archive took too long; no thumbnail was made\n");
    platform::options.headless = true;
    platform::options.maxSeconds = kThumbnailSeconds;
    backends::setUpThumbnail();
    startUp();
    const int code = runOnce({archive});
    platform::stopWatchdog();
    const platform::Picture* picture = backends::thumbnailPicture();
    // Other failures go on to the picture check: a run that gave 4 after a picture was kept still
    // yields a thumbnail.
    if (code == 1) return 1;  // the reason is on stderr already
    if (!picture) {
        std::fprintf(stderr, "korvanel-thumbnailer: %s shows no picture in its first %g seconds\n",
                     archive.c_str(), kThumbnailSeconds);
        return 1;
    }
    const platform::Thumbnail thumbnail = platform::makeThumbnail(*picture, size);
    std::string why;
    const bool written = platform::replaceFile(
        out,
        [&](int fd) {
            return platform::writePngTo(fd, out, thumbnail.rgb.data(), thumbnail.width, thumbnail.height);
        },
        why);
    if (!written) std::fprintf(stderr, "korvanel-thumbnailer: %s\n", why.c_str());
    return written ? 0 : 1;
}

}  // namespace shell
