#include "platform/recorder/video_lanes.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/recorder/frame_convert.h"
#include "platform/recorder/video_codec.h"

namespace recorder {

using namespace platform;  // the platform's stand-ins this driver implements

namespace {

constexpr int kInFlight = 2;            // frames given to one lane and not yet taken
// A frame taken from slot 0 is overwritten by the lane's third job after it, which can't be
// submitted before the lane's next result is taken.
constexpr int kFrames = kInFlight + 1;  // the one being taken stays good meanwhile

struct Job {
    std::shared_ptr<const Picture> picture;
    int64_t pts;
};

struct Lane {
    std::thread thread;
    std::mutex lock;
    std::condition_variable changed;
    std::deque<Job> jobs;
    std::deque<LaneResult> results;
    int inFlight = 0;
    bool stop = false;
    // The lane's thread only:
    bool encodes = false;
    AVFrame* frames[kFrames] = {};
    int next = 0;
    Converter converter;
    std::shared_ptr<const Picture> last;  // the picture of the lane's last frame
    bool haveLast = false;
    AVFrame* lastFrame = nullptr;
    std::vector<AVPacket*> lastPackets;
};

RecordSettings settings;
std::vector<std::unique_ptr<Lane>> lanes;

// The encoders, fewer than the lanes: a lane converts its frame alone, then codes it with
// whichever encoder is free. Every frame is coded on its own, so any encoder may take it.
struct Encoders {
    std::mutex lock;
    std::condition_variable freed;
    std::vector<AVCodecContext*> all, free;
};
Encoders encoders;

AVCodecContext* takeEncoder() {
    std::unique_lock<std::mutex> guard(encoders.lock);
    encoders.freed.wait(guard, [] { return !encoders.free.empty(); });
    AVCodecContext* c = encoders.free.back();
    encoders.free.pop_back();
    return c;
}

void giveEncoder(AVCodecContext* c) {
    {
        std::lock_guard<std::mutex> guard(encoders.lock);
        encoders.free.push_back(c);
    }
    encoders.freed.notify_one();
}
int64_t submitted = 0, taken = 0;
std::mutex errorLock;
std::string error;

// Keeps the first error only. The lanes go on after it, and each job still yields a result,
// perhaps an empty one, so lanesTake doesn't hang.
void setError(const std::string& why) {
    std::lock_guard<std::mutex> guard(errorLock);
    if (error.empty()) error = why;
}

// The copies share the coded data and differ only in time. Setting dts equal to pts is right
// because independent frames are never reordered.
std::vector<AVPacket*> clonePackets(const std::vector<AVPacket*>& packets, int64_t pts) {
    std::vector<AVPacket*> out;
    for (const AVPacket* p : packets) {
        AVPacket* copy = av_packet_clone(p);
        if (!copy) continue;
        copy->pts = copy->dts = pts;
        out.push_back(copy);
    }
    return out;
}

void freePackets(std::vector<AVPacket*>& packets) {
    for (AVPacket*& p : packets) av_packet_free(&p);
    packets.clear();
}

// A picture shown again is the frame (or, coded alone, the packet) made for it before.
LaneResult work(Lane& lane, const Job& job) {
    LaneResult result;
    const bool again = lane.haveLast && job.picture == lane.last;
    AVFrame* frame = lane.frames[lane.next++ % kFrames];
    if (av_frame_make_writable(frame) < 0) {
        setError("out of memory");
        return result;
    }
    if (lane.encodes && again) {
        result.packets = clonePackets(lane.lastPackets, job.pts);
        return result;
    }
    if (again && lane.lastFrame)
        av_frame_copy(frame, lane.lastFrame);
    else
        convertPicture(lane.converter, settings, job.picture.get(), frame);
    lane.last = job.picture;
    lane.haveLast = true;
    lane.lastFrame = frame;
    frame->pts = job.pts;
    if (!lane.encodes) {
        result.frame = frame;
        return result;
    }
    AVCodecContext* encoder = takeEncoder();
    int r = avcodec_send_frame(encoder, frame);
    for (; r >= 0;) {
        AVPacket* packet = av_packet_alloc();
        r = packet ? avcodec_receive_packet(encoder, packet) : AVERROR(ENOMEM);
        if (r < 0) {
            av_packet_free(&packet);
            break;
        }
        result.packets.push_back(packet);
    }
    giveEncoder(encoder);
    if (r != AVERROR(EAGAIN) && r != AVERROR_EOF && r < 0) setError("encoding failed: " + averror(r));
    freePackets(lane.lastPackets);
    lane.lastPackets = clonePackets(result.packets, job.pts);
    return result;
}

void run(Lane& lane) {
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> guard(lane.lock);
            lane.changed.wait(guard, [&] { return lane.stop || !lane.jobs.empty(); });
            // Empty here means stop was set. Jobs still queued at that point are finished first.
            if (lane.jobs.empty()) return;
            job = std::move(lane.jobs.front());
            lane.jobs.pop_front();
        }
        LaneResult result = work(lane, job);
        {
            std::lock_guard<std::mutex> guard(lane.lock);
            lane.results.push_back(std::move(result));
        }
        lane.changed.notify_all();
    }
}

// Half the cores: the run, the sound and the muxer want theirs too.
int threadsWanted() {
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    return std::clamp(cores / 2, 2, 8);
}

// An FFV1 encoder keeps a zeroed buffer for the worst case of a frame, 148 bytes a pixel
// (230 MB at 1440 x 1080): as many encoders as fit in a budget, at least two, each coding a
// frame's slices on threads of its own, so that memory grows with the picture and not with the
// cores. The lanes stay one a thread wanted: converting costs a few frames each.
constexpr double kEncoderBytesPerPixel = 148;
constexpr double kEncoderBudget = 512e6;
constexpr int kFewestEncoders = 2;
int encodersWanted(int width, int height) {
    const double fit = kEncoderBudget / (kEncoderBytesPerPixel * double(width) * double(height));
    return std::clamp(int(fit), kFewestEncoders, std::max(kFewestEncoders, threadsWanted()));
}

}  // namespace

// The lanes started, not the cores now: the count of cores online may change meanwhile.
int laneCount() { return int(lanes.size()); }

bool lanesStart(const RecordSettings& s, int width, int height, bool encode, bool globalHeader,
                std::string& why) {
    settings = s;
    submitted = taken = 0;
    error.clear();
    lanes.clear();
    encoders.all.clear();
    encoders.free.clear();
    if (encode) {
        const int count = encodersWanted(width, height);
        // Fewer encoders than lanes: each with threads of its own, so that while one waits
        // for its slowest slice the other codes. As many: one thread each, as lanes of their own.
        const int threads = count < threadsWanted() ? threadsWanted() : 1;
        for (int i = 0; i < count; ++i) {
            AVCodecContext* c = openVideoEncoder(s, width, height, globalHeader, threads, why);
            if (!c) {
                lanesStop();
                return false;
            }
            encoders.all.push_back(c);
        }
        encoders.free = encoders.all;
    }
    const int count = threadsWanted();
    for (int i = 0; i < count; ++i) {
        auto lane = std::make_unique<Lane>();
        lane->encodes = encode;
        for (AVFrame*& f : lane->frames) {
            f = av_frame_alloc();
            if (!f) continue;
            f->format = videoPixelFormat(s.container);
            f->width = width;
            f->height = height;
            av_frame_get_buffer(f, 0);
        }
        lanes.push_back(std::move(lane));
    }
    for (auto& lane : lanes) lane->thread = std::thread(run, std::ref(*lane));
    return true;
}

const AVCodecContext* laneEncoder() { return encoders.all.empty() ? nullptr : encoders.all.front(); }

void lanesSubmit(std::shared_ptr<const Picture> picture, int64_t pts) {
    Lane& lane = *lanes[size_t(submitted++ % int64_t(lanes.size()))];
    std::unique_lock<std::mutex> guard(lane.lock);
    // With 4 lanes, frames 0 and 4 fill lane 0, and frame 8 waits here until frame 0 is taken. A
    // single thread doing both must therefore take first.
    lane.changed.wait(guard, [&] { return lane.inFlight < kInFlight; });
    lane.inFlight++;
    lane.jobs.push_back({std::move(picture), pts});
    guard.unlock();
    lane.changed.notify_all();
}

LaneResult lanesTake() {
    Lane& lane = *lanes[size_t(taken++ % int64_t(lanes.size()))];
    std::unique_lock<std::mutex> guard(lane.lock);
    // With nothing pending no result ever comes and this waits forever.
    lane.changed.wait(guard, [&] { return !lane.results.empty(); });
    LaneResult result = std::move(lane.results.front());
    lane.results.pop_front();
    lane.inFlight--;
    guard.unlock();
    lane.changed.notify_all();
    return result;
}

void lanesStop() {
    for (auto& lane : lanes) {
        {
            std::lock_guard<std::mutex> guard(lane->lock);
            lane->stop = true;
        }
        lane->changed.notify_all();
        if (lane->thread.joinable()) lane->thread.join();
        for (LaneResult& r : lane->results) freePackets(r.packets);
        freePackets(lane->lastPackets);
        for (AVFrame*& f : lane->frames) av_frame_free(&f);
        releaseConverter(lane->converter);
    }
    lanes.clear();
    for (AVCodecContext*& c : encoders.all) avcodec_free_context(&c);
    encoders.all.clear();
    encoders.free.clear();
}

int64_t lanesPending() { return submitted - taken; }

std::string lanesError() {
    std::lock_guard<std::mutex> guard(errorLock);
    return error;
}

}  // namespace recorder
