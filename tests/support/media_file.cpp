/*
 * Decodes a whole media file into plain numbers that tests can compare. readMedia opens the
 * container and a decoder for the best video and audio streams, then feeds each packet to the
 * decoder of its stream. After each packet, receive drains the finished frames into the MediaFile,
 * through takePicture for pictures and takeSound for sound. At the end of the file both decoders
 * are flushed the same way before everything is freed.
 */
#include "support/media_file.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

namespace record_test {

namespace {

// A stream of 0 or more with a null codec means the stream exists but cannot be decoded; its
// packets are then skipped. readMedia frees the codec context.
struct Decoder {
    AVCodecContext* codec = nullptr;
    int stream = -1;
};

// The name is filled in before the decoder is checked, so a stream that cannot be decoded still
// reports its codec. With no such stream the name is left as it was.
Decoder openDecoder(AVFormatContext* in, AVMediaType type, std::string& name) {
    Decoder d;
    d.stream = av_find_best_stream(in, type, -1, -1, nullptr, 0);
    if (d.stream < 0) return d;
    const AVCodecParameters* par = in->streams[d.stream]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    name = avcodec_get_name(par->codec_id);
    if (!codec) return d;
    d.codec = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(d.codec, par);
    // Freeing also nulls the pointer, so a failed open looks the same as having no decoder.
    if (avcodec_open2(d.codec, codec, nullptr) < 0) avcodec_free_context(&d.codec);
    return d;
}

void takePicture(const AVFrame* f, AVRational timeBase, MediaFile& m) {
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(AVPixelFormat(f->format));
    uint64_t sum = 1469598103934665603ull;
    for (int plane = 0; plane < 4 && f->data[plane]; ++plane) {
        // Planes 1 and 2 hold fewer rows only in subsampled YUV, rounded up: a 4:2:0 picture 5
        // rows high has 3 chroma rows. In planar RGB they are full height.
        const bool chroma = plane == 1 || plane == 2;
        const int rows = chroma && !(desc->flags & AV_PIX_FMT_FLAG_RGB)
                             ? AV_CEIL_RSHIFT(f->height, desc->log2_chroma_h)
                             : f->height;
        // The bytes that hold pixels, not linesize, which may include padding; summing that would
        // make equal pictures differ.
        const int bytes = av_image_get_linesize(AVPixelFormat(f->format), f->width, plane);
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < bytes; ++x)
                sum = (sum ^ f->data[plane][y * f->linesize[plane] + x]) * 1099511628211ull;
    }
    m.frameSums.push_back(sum);
    m.frameTimes.push_back(double(f->best_effort_timestamp) * av_q2d(timeBase));
    // Lightness from the first plane: luma for YUV, B G R X bytes for 0RGB.
    const bool rgb = desc->flags & AV_PIX_FMT_FLAG_RGB;
    const int bytes = av_image_get_linesize(AVPixelFormat(f->format), f->width, 0);
    double total = 0;
    for (int y = 0; y < f->height; ++y)
        for (int x = 0; x < bytes; ++x) {
            // The fourth byte of each pixel is no colour, so it is left out here and in the
            // divisor: 16 bytes a row count as 12.
            if (rgb && x % 4 == 3) continue;
            total += f->data[0][y * f->linesize[0] + x];
        }
    const double mean = total / (double(f->height) * (rgb ? bytes * 3 / 4 : bytes));
    // Limited-range luma runs from 16 to 235, so 16 gives 0 and 235 gives 1; values outside that
    // range fall below 0 or above 1.
    m.frameLightness.push_back(rgb ? mean / 255 : (mean - 16) / 219);
}

float sampleAt(const AVFrame* f, int channel, int i) {
    const bool planar = av_sample_fmt_is_planar(AVSampleFormat(f->format));
    const int channels = f->ch_layout.nb_channels;
    const uint8_t* base = f->extended_data[planar ? channel : 0];
    // Planar sound has an array for each channel, packed sound interleaves them in the first: in
    // stereo, sample 3 of channel 1 is at index 7.
    const int index = planar ? i : i * channels + channel;
    // Folding planar formats into their packed twins lets one case serve both layouts.
    switch (av_get_packed_sample_fmt(AVSampleFormat(f->format))) {
        case AV_SAMPLE_FMT_S16: return reinterpret_cast<const int16_t*>(base)[index] / 32768.0f;
        case AV_SAMPLE_FMT_S32: return float(reinterpret_cast<const int32_t*>(base)[index] / 2147483648.0);
        case AV_SAMPLE_FMT_FLT: return reinterpret_cast<const float*>(base)[index];
        // Sound in another sample format reads as silence, with no error flagged.
        default: return 0;
    }
}

// Channels are averaged, so opposite signals cancel: 0.5 and -0.5 give 0. Samples are appended in
// decoding order without regard to timestamps.
void takeSound(const AVFrame* f, MediaFile& m) {
    const int channels = f->ch_layout.nb_channels;
    for (int i = 0; i < f->nb_samples; ++i) {
        float mixed = 0;
        for (int c = 0; c < channels; ++c) mixed += sampleAt(f, c, i);
        m.sound.push_back(mixed / float(channels));
    }
}

// A packet may yield no frame or several, so this loops until the decoder wants more input or,
// once flushed, has nothing left.
void receive(Decoder& d, AVFrame* frame, AVRational timeBase, MediaFile& m, bool video) {
    for (;;) {
        int r = avcodec_receive_frame(d.codec, frame);
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return;
        if (r < 0) {
            m.decodeErrors = true;
            return;
        }
        if (video)
            takePicture(frame, timeBase, m);
        else
            takeSound(frame, m);
    }
}

}  // namespace

MediaFile readMedia(const std::string& path) {
    MediaFile m;
    AVFormatContext* in = nullptr;
    // This setting is global to the process and is not put back.
    av_log_set_level(AV_LOG_QUIET);
    // A failed open frees the context itself; once open, every way out must close it.
    if (avformat_open_input(&in, path.c_str(), nullptr, nullptr) < 0) return m;
    if (avformat_find_stream_info(in, nullptr) < 0) {
        avformat_close_input(&in);
        return m;
    }
    m.opened = true;
    // An unknown duration is negative in FFmpeg and becomes 0; otherwise it counts microseconds,
    // so 2500000 gives 2.5.
    m.duration = in->duration > 0 ? double(in->duration) / AV_TIME_BASE : 0;
    Decoder video = openDecoder(in, AVMEDIA_TYPE_VIDEO, m.videoCodec);
    Decoder audio = openDecoder(in, AVMEDIA_TYPE_AUDIO, m.audioCodec);
    if (video.stream >= 0) {
        const AVStream* s = in->streams[video.stream];
        m.width = s->codecpar->width;
        m.height = s->codecpar->height;
        m.fps = av_q2d(s->avg_frame_rate);
    }
    if (audio.stream >= 0) m.sampleRate = in->streams[audio.stream]->codecpar->sample_rate;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    while (av_read_frame(in, packet) >= 0) {
        // A missing stream is negative and so matches no packet.
        Decoder* d = packet->stream_index == video.stream   ? &video
                     : packet->stream_index == audio.stream ? &audio
                                                            : nullptr;
        if (d && d->codec) {
            if (avcodec_send_packet(d->codec, packet) < 0) m.decodeErrors = true;
            receive(*d, frame, in->streams[d->stream]->time_base, m, d == &video);
        }
        av_packet_unref(packet);
    }
    for (Decoder* d : {&video, &audio}) {
        if (!d->codec) continue;
        // The null packet starts the flush: decoders may hold frames back for reordering or delay,
        // and without it the last ones would be lost.
        avcodec_send_packet(d->codec, nullptr);
        receive(*d, frame, in->streams[d->stream]->time_base, m, d == &video);
        avcodec_free_context(&d->codec);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avformat_close_input(&in);
    return m;
}

}  // namespace record_test
