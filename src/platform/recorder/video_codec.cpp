#include "platform/recorder/video_codec.h"

extern "C" {
#include <libavutil/opt.h>
}

namespace recorder {

using namespace platform;  // the platform's stand-ins this driver implements

std::string averror(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

AVPixelFormat videoPixelFormat(Container container) {
    return container == Container::Matroska ? AV_PIX_FMT_0RGB32 : AV_PIX_FMT_YUV420P;
}

bool framesIndependent(Container container) { return container == Container::Matroska; }

AVCodecContext* openVideoEncoder(const RecordSettings& s, int width, int height, bool globalHeader,
                                 int threads, std::string& error) {
    const bool mkv = s.container == Container::Matroska;
    const char* name = mkv ? "ffv1" : "libx264";
    const AVCodec* codec = avcodec_find_encoder_by_name(name);
    AVCodecContext* c = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!c) {
        error = std::string("no ") + name + " encoder";
        return nullptr;
    }
    c->width = width;
    c->height = height;
    c->pix_fmt = videoPixelFormat(s.container);
    c->time_base = AVRational{1, s.fps};
    c->framerate = AVRational{s.fps, 1};
    if (globalHeader) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    if (mkv) {
        // Every frame a key frame, in version 3 slices: each lane's encoder works alone, its
        // slices on threads of its own. The count of slices stays the same on every machine,
        // so that a recording does not depend on the cores it was made on.
        c->gop_size = 1;
        c->level = 3;
        c->slices = 16;
        c->thread_count = threads;
        c->thread_type = FF_THREAD_SLICE;
        av_dict_set(&options, "slicecrc", "1", 0);
    } else {
        c->gop_size = 2 * s.fps;
        c->thread_count = 0;
        c->color_primaries = AVCOL_PRI_BT709;
        c->color_trc = AVCOL_TRC_BT709;
        c->colorspace = AVCOL_SPC_BT709;
        c->color_range = AVCOL_RANGE_MPEG;
        // Good quality for sharing at several times real speed; the animation tuning suits
        // big flat pixels with hard edges.
        av_dict_set(&options, "preset", "veryfast", 0);
        av_dict_set(&options, "tune", "animation", 0);
        av_dict_set(&options, "crf", "18", 0);
    }
    int r = avcodec_open2(c, codec, &options);
    av_dict_free(&options);
    if (r < 0) {
        error = std::string("can't start the ") + name + " encoder: " + averror(r);
        avcodec_free_context(&c);
    }
    return c;
}

}  // namespace recorder
