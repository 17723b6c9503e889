// The muxer's thread: frames from the run, in order, through the video lanes; sound
// through its encoder; both interleaved into the file.
#include "platform/recorder/encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
}

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/recorder/video_codec.h"
#include "platform/recorder/video_lanes.h"

namespace recorder {

using namespace platform;  // the platform's stand-ins this driver implements

namespace {

// At 60 fps, eight frames are about 133 ms. A full queue makes encoderPush wait, which bounds the
// memory held.
constexpr size_t kQueueLength = 8;

// lock guards items and ended. One condition serves both directions: the worker waits for an item
// or the end, encoderPush for room.
struct Queue {
    std::mutex lock;
    std::condition_variable changed;
    std::deque<FrameItem> items;
    bool ended = false;
};

// One recording's state, without a lock: the worker uses it while it runs, the caller's thread
// only before the worker starts and after it is joined.
struct Encoder {
    RecordSettings settings;
    AVFormatContext* out = nullptr;
    AVCodecContext* video = nullptr;  // H.264: the one encoder; FFV1: the lanes have theirs
    AVCodecContext* audio = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    AVAudioFifo* fifo = nullptr;
    AVPacket* packet = nullptr;
    bool lanesUp = false;
    // The next time stamps: video counts frames of 1/fps, audio samples per channel at kSoundRate.
    int64_t videoPts = 0, audioPts = 0;
    int64_t heldBlack = 0;  // native size: frames before the first picture
    std::vector<float> heldSound;
    std::string error;
    bool opened = false;
};

Queue queue;
Encoder enc;
std::thread worker;
std::atomic<int64_t> bytes{0};

// Keeps the first error only, and returns false so that a caller can return the call itself.
bool fail(const std::string& what, int code = 0) {
    if (enc.error.empty()) enc.error = code ? what + ": " + averror(code) : what;
    return false;
}

// Moves the packet's times from the encoder's units to the stream's, which avformat_write_header
// may have changed: frame 30 at 1/60 becomes 500 in a 1/1000 time base. av_interleaved_write_frame
// takes over the packet's data and leaves it blank, so enc.packet can be used again.
bool write(AVPacket* packet, AVRational timeBase, AVStream* stream) {
    av_packet_rescale_ts(packet, timeBase, stream->time_base);
    packet->stream_index = stream->index;
    int r = av_interleaved_write_frame(enc.out, packet);
    if (r < 0) return fail("can't write " + enc.settings.path, r);
    bytes = avio_tell(enc.out->pb);
    return true;
}

// EAGAIN means that the encoder wants more input and AVERROR_EOF that it is flushed, so both end
// the loop as success.
bool drain(AVCodecContext* codec, AVStream* stream) {
    for (;;) {
        int r = avcodec_receive_packet(codec, enc.packet);
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
        if (r < 0) return fail("encoding failed", r);
        if (!write(enc.packet, codec->time_base, stream)) return false;
    }
}

// A null frame flushes the encoder: drain then gets the packets it held back.
bool send(AVCodecContext* codec, AVStream* stream, const AVFrame* frame) {
    int r = avcodec_send_frame(codec, frame);
    if (r < 0) return fail("encoding failed", r);
    return drain(codec, stream);
}

AVStream* addStream(const AVCodecContext* codec) {
    AVStream* stream = avformat_new_stream(enc.out, nullptr);
    if (!stream) return fail("out of memory"), nullptr;
    if (avcodec_parameters_from_context(stream->codecpar, codec) < 0) return fail("out of memory"), nullptr;
    stream->time_base = codec->time_base;
    return stream;
}

// Where frames are independent the lanes compress them, and laneEncoder supplies the stream's
// parameters; otherwise the lanes hand back frames for the one encoder in enc.video.
bool openVideo(int width, int height) {
    const bool global = enc.out->oformat->flags & AVFMT_GLOBALHEADER;
    const bool independent = framesIndependent(enc.settings.container);
    std::string why;
    if (!lanesStart(enc.settings, width, height, independent, global, why)) return fail(why);
    enc.lanesUp = true;
    if (!independent && !(enc.video = openVideoEncoder(enc.settings, width, height, global, 0, why)))
        return fail(why);
    const AVCodecContext* codec = independent ? laneEncoder() : enc.video;
    if (!(enc.videoStream = addStream(codec))) return false;
    enc.videoStream->avg_frame_rate = codec->framerate;
    return true;
}

bool openAudio() {
    const bool mkv = enc.settings.container == Container::Matroska;
    const AVCodec* codec = avcodec_find_encoder_by_name(mkv ? "flac" : "aac");
    AVCodecContext* c = enc.audio = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!c) return fail("no sound encoder");
    c->sample_fmt = mkv ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_FLTP;
    c->sample_rate = kSoundRate;
    av_channel_layout_default(&c->ch_layout, 2);
    c->time_base = AVRational{1, kSoundRate};
    if (!mkv) c->bit_rate = 256000;
    // Asks for the codec's setup data in extradata, for the file's header; it has to be set before
    // avcodec_open2.
    if (enc.out->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    // The default AAC coder costs more time than all else on the muxer's thread; at this
    // bit rate the fast one sounds the same.
    if (!mkv) av_dict_set(&options, "aac_coder", "fast", 0);
    const int r = avcodec_open2(c, codec, &options);
    av_dict_free(&options);
    if (r < 0) return fail("can't start the sound encoder", r);
    enc.fifo = av_audio_fifo_alloc(c->sample_fmt, 2, 4096);
    return enc.fifo && (enc.audioStream = addStream(c));
}

// Both streams must exist before avformat_write_header, and the file is opened only once both
// encoders have started.
bool open(int width, int height) {
    enc.opened = true;
    const bool mkv = enc.settings.container == Container::Matroska;
    int r = avformat_alloc_output_context2(&enc.out, nullptr, mkv ? "matroska" : "mp4",
                                           enc.settings.path.c_str());
    if (r < 0 || !enc.out) return fail("can't record to " + enc.settings.path, r);
    // No random ids or dates: two recordings of one run are the same file.
    enc.out->flags |= AVFMT_FLAG_BITEXACT;
    enc.packet = av_packet_alloc();
    if (!enc.packet || !openVideo(width, height) || !openAudio()) return false;
    r = avio_open(&enc.out->pb, enc.settings.path.c_str(), AVIO_FLAG_WRITE);
    if (r < 0) return fail("can't write " + enc.settings.path, r);
    AVDictionary* options = nullptr;
    if (!mkv) av_dict_set(&options, "movflags", "+faststart", 0);
    r = avformat_write_header(enc.out, &options);
    av_dict_free(&options);
    return r >= 0 || fail("can't write " + enc.settings.path, r);
}

// The oldest frame of the lanes into the file.
bool takeVideo() {
    LaneResult result = lanesTake();
    bool ok = lanesError().empty() || fail(lanesError());
    for (AVPacket*& p : result.packets) {
        if (ok) ok = write(p, AVRational{1, enc.settings.fps}, enc.videoStream);
        av_packet_free(&p);
    }
    if (ok && result.frame) ok = send(enc.video, enc.videoStream, result.frame);
    return ok;
}

// Makes room first, so that at most two frames per lane less one are pending: with 4 lanes, at 7
// pending one is taken before the next is submitted.
bool encodeVideo(std::shared_ptr<const Picture> picture) {
    while (lanesPending() >= int64_t(laneCount()) * 2 - 1)
        if (!takeVideo()) return false;
    lanesSubmit(std::move(picture), enc.videoPts++);
    return true;
}

// Interleaved float in, the encoder's own sample format into the fifo.
bool queueSound(const std::vector<float>& sound) {
    const int n = int(sound.size() / 2);
    if (n == 0) return true;
    if (enc.audio->sample_fmt == AV_SAMPLE_FMT_S16) {
        std::vector<int16_t> pcm(sound.size());
        // Clamped first, since a louder sample would overflow int16_t: 1.5 becomes 32767 and -1.0
        // becomes -32767.
        for (size_t i = 0; i < sound.size(); ++i)
            pcm[i] = int16_t(std::lrint(std::clamp(sound[i], -1.0f, 1.0f) * 32767.0f));
        void* planes[1] = {pcm.data()};
        return av_audio_fifo_write(enc.fifo, planes, n) == n || fail("out of memory");
    }
    std::vector<float> left(static_cast<size_t>(n)), right(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        left[size_t(i)] = sound[size_t(2 * i)];
        right[size_t(i)] = sound[size_t(2 * i + 1)];
    }
    void* planes[2] = {left.data(), right.data()};
    return av_audio_fifo_write(enc.fifo, planes, n) == n || fail("out of memory");
}

// Sends whole encoder frames and leaves the remainder in the fifo until last is true: of 2500
// samples with a frame size of 1024, two frames go out and 452 samples wait.
bool encodeSound(bool last) {
    const int size = enc.audio->frame_size > 0 ? enc.audio->frame_size : 4096;
    const bool shortLast = enc.audio->codec->capabilities &
                           (AV_CODEC_CAP_SMALL_LAST_FRAME | AV_CODEC_CAP_VARIABLE_FRAME_SIZE);
    while (av_audio_fifo_size(enc.fifo) >= size || (last && av_audio_fifo_size(enc.fifo) > 0)) {
        const int n = std::min(size, av_audio_fifo_size(enc.fifo));
        AVFrame* frame = av_frame_alloc();
        if (!frame) return fail("out of memory");
        // An encoder that can't take a short last frame gets a full one, its tail silent; audioPts
        // still counts only the real samples.
        frame->nb_samples = shortLast ? n : size;
        frame->format = enc.audio->sample_fmt;
        frame->sample_rate = kSoundRate;
        av_channel_layout_copy(&frame->ch_layout, &enc.audio->ch_layout);
        bool ok = av_frame_get_buffer(frame, 0) >= 0;
        if (ok) {
            av_samples_set_silence(frame->data, 0, frame->nb_samples, 2, enc.audio->sample_fmt);
            av_audio_fifo_read(enc.fifo, reinterpret_cast<void**>(frame->data), n);
            frame->pts = enc.audioPts;
            enc.audioPts += n;
            ok = send(enc.audio, enc.audioStream, frame);
        }
        av_frame_free(&frame);
        if (!ok) return false;
    }
    return true;
}

// Native size waits for the first picture; a fixed size starts at once.
bool take(FrameItem& item) {
    if (!enc.opened) {
        if (!enc.settings.width && !item.picture) {
            enc.heldBlack++;
            enc.heldSound.insert(enc.heldSound.end(), item.sound.begin(), item.sound.end());
            return true;
        }
        // Odd sides go up by one, as 4:2:0 video needs even ones: 321 becomes 322.
        const int w = enc.settings.width ? enc.settings.width : item.picture->width + item.picture->width % 2;
        const int h = enc.settings.width ? enc.settings.height
                                         : item.picture->height + item.picture->height % 2;
        if (!open(w, h)) return false;
        // The black frames held back go first, so that the picture keeps its place in time.
        for (; enc.heldBlack > 0; enc.heldBlack--)
            if (!encodeVideo(nullptr)) return false;
        if (!queueSound(enc.heldSound)) return false;
        enc.heldSound.clear();
    }
    return encodeVideo(item.picture) && queueSound(item.sound) && encodeSound(false);
}

// Runs on encoderFinish's thread after the worker has ended. The order matters: the lanes are
// emptied, the sound left in the fifo goes out, the encoders are flushed, and only then can the
// trailer be written.
bool complete(std::vector<float> sound) {
    if (!enc.opened) {
        // Native size and nothing ever shown: black at the classic size.
        auto none = std::make_shared<Picture>();
        none->width = 320;
        none->height = 200;
        none->bytes.assign(320 * 200 * 2, 0);
        FrameItem black{none, {}};
        // take() adds the black frame itself, so one fewer is replayed: 5 held give 4 and 1, and
        // none held still gives one.
        enc.heldBlack = std::max<int64_t>(0, enc.heldBlack - 1);
        if (!take(black)) return false;
    }
    while (lanesPending() > 0)
        if (!takeVideo()) return false;
    if (!queueSound(sound) || !encodeSound(true)) return false;
    if (enc.video && !send(enc.video, enc.videoStream, nullptr)) return false;
    if (!send(enc.audio, enc.audioStream, nullptr)) return false;
    int r = av_write_trailer(enc.out);
    return r >= 0 || fail("can't complete " + enc.settings.path, r);
}

// Copes with an open() that stopped halfway. Pending lane results are taken first so that their
// packets are freed. enc.error and enc.settings stay, as encoderFinish still reads them.
void release() {
    if (enc.lanesUp) {
        while (lanesPending() > 0) {
            LaneResult r = lanesTake();
            for (AVPacket*& p : r.packets) av_packet_free(&p);
        }
        lanesStop();
    }
    if (enc.out && enc.out->pb) avio_closep(&enc.out->pb);
    avformat_free_context(enc.out);
    avcodec_free_context(&enc.video);
    avcodec_free_context(&enc.audio);
    av_packet_free(&enc.packet);
    if (enc.fifo) av_audio_fifo_free(enc.fifo);
    enc.out = nullptr;
    enc.fifo = nullptr;
    enc.lanesUp = false;
}

// Returns only when the queue is both ended and empty, so everything pushed before the end is
// still taken. The lock is dropped before encoding, so encoderPush can go on meanwhile.
void work() {
    for (;;) {
        FrameItem item;
        {
            std::unique_lock<std::mutex> lock(queue.lock);
            queue.changed.wait(lock, [] { return !queue.items.empty() || queue.ended; });
            if (queue.items.empty()) return;
            item = std::move(queue.items.front());
            queue.items.pop_front();
        }
        queue.changed.notify_all();
        // After a failure the items are still taken, so that the run never waits on us.
        if (enc.error.empty()) take(item);
    }
}

}  // namespace

// The recording before must have been finished: the state is reset without a lock, and assigning
// to a thread that is still joinable ends the program.
void encoderStart(const RecordSettings& settings) {
    av_log_set_level(AV_LOG_ERROR);
    enc = Encoder{};
    enc.settings = settings;
    bytes = 0;
    queue.items.clear();
    queue.ended = false;
    worker = std::thread(work);
}

// Waits while the queue is full, so a slow encoder slows the run and no frame is dropped here.
// Only the worker makes room, so it must be running.
void encoderPush(FrameItem item) {
    std::unique_lock<std::mutex> lock(queue.lock);
    queue.changed.wait(lock, [] { return queue.items.size() < kQueueLength; });
    queue.items.push_back(std::move(item));
    lock.unlock();
    queue.changed.notify_all();
}

// Even with keep false the worker first goes through the items still queued, and the error is then
// not reported.
std::string encoderFinish(std::vector<float> sound, bool keep) {
    {
        std::lock_guard<std::mutex> lock(queue.lock);
        queue.ended = true;
    }
    queue.changed.notify_all();
    if (worker.joinable()) worker.join();
    if (keep && enc.error.empty()) complete(std::move(sound));
    const bool written = enc.opened;
    release();
    std::error_code ec;
    // Read after release() has closed the file, since the trailer adds bytes that write() never
    // counted.
    if (written) bytes = int64_t(std::filesystem::file_size(enc.settings.path, ec));
    if (!keep || !enc.error.empty()) {
        if (written) std::remove(enc.settings.path.c_str());
        return keep ? enc.error : "";
    }
    return "";
}

int64_t encodedBytes() { return bytes; }

}  // namespace recorder
