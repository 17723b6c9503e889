#include "capture.h"

#include <cmath>
#include <ctime>

namespace sync_bench {

int64_t monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void CaptureHandle::append(const float* stereo, size_t count, int64_t stampNs) {
    std::lock_guard<std::mutex> guard(lock);
    // The oldest frame still unread is the first of this fragment.
    if (stampNs >= 0) capture.stamps.push_back({frames, stampNs});
    for (size_t i = 0; i < count; ++i)
        capture.mono.push_back(stereo ? 0.5f * (stereo[2 * i] + stereo[2 * i + 1]) : 0.0f);
    frames += int64_t(count);
}

CaptureHandle* startCapture(const PrivateServer& server, int rate) {
    CaptureHandle* h = server.kind == ServerKind::pulse ? startPulseCapture(server.server, rate)
                                                        : startPipeWireCapture(rate);
    if (h) h->capture.rate = rate;
    return h;
}

Capture stopCapture(CaptureHandle* h) {
    if (!h) return {};
    h->stop();
    Capture out = std::move(h->capture);
    delete h;
    return out;
}

double timeOfFrame(const Capture& c, double frame) {
    // Fit t = a + b * (f - frame) over the stamps within a second of the frame: the monitor
    // may have paused while nothing played, so the whole capture need not be one line.
    std::vector<std::pair<double, double>> near;
    for (auto& [f, t] : c.stamps)
        if (std::fabs(double(f) - frame) < c.rate) near.push_back({double(f) - frame, double(t)});
    if (near.empty()) return 0;
    // Times are taken relative to the first stamp, to keep the sums small enough for a double's
    // precision.
    const double t0 = near.front().second;
    double mf = 0, mt = 0;
    for (auto& [f, t] : near) {
        mf += f;
        mt += t - t0;
    }
    mf /= double(near.size());
    mt /= double(near.size());
    double sff = 0, sft = 0;
    for (auto& [f, t] : near) {
        sff += (f - mf) * (f - mf);
        sft += (f - mf) * (t - t0 - mt);
    }
    // A single stamp gives no slope, so the nominal frame length stands in.
    const double b = sff > 0 ? sft / sff : 1e9 / c.rate;
    // The line's value at the wanted frame, which is offset 0. At rate 1000, stamps (0, 5 ms) and
    // (100, 105 ms) and frame 150 give mf = -100, mt = 50 ms and b = 1 ms, so 5 + 50 + 100 = 155
    // ms.
    return t0 + mt - b * mf;
}

double frameAtTime(const Capture& c, double timeNs) {
    double nearest = 1e300, frame = 0;
    for (auto& [f, t] : c.stamps)
        if (std::fabs(double(t) - timeNs) < nearest)
            nearest = std::fabs(double(t) - timeNs), frame = double(f);
    // Steps from the fitted time of that stamp's frame at the nominal rate: 2 ms later at 48000 is
    // 96 frames on.
    return frame + (timeNs - timeOfFrame(c, frame)) * c.rate / 1e9;
}

}  // namespace sync_bench
