#include "align.h"

#include "sync_colour.h"

#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace sync_bench {

bool renderModule(const std::string& path, int rate, double seconds, int order, int row, Render& out) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    openmpt_module* mod = openmpt_module_create_from_memory2(bytes.data(), bytes.size(), nullptr, nullptr,
                                                             nullptr, nullptr, nullptr, nullptr, nullptr);
    if (!mod) return false;
    // The kit's own settings: library default interpolation, 100 % separation, looping.
    openmpt_module_set_repeat_count(mod, -1);
    const int64_t total = int64_t(seconds * rate);
    const int step = 4;  // the row's start is known to within this many frames
    float buf[2 * step];
    out.mono.clear();
    out.rowFrame = -1;
    out.flips.clear();
    const int target = order * 256 + row;
    bool lit = false;
    for (int64_t done = 0; done < total; done += step) {
        const int nowOrder = openmpt_module_get_current_order(mod),
                  nowRow = openmpt_module_get_current_row(mod);
        if (out.rowFrame < 0 && nowOrder * 256 + nowRow >= target) out.rowFrame = done;
        if (sync_lit(nowOrder, nowRow) != lit) {
            lit = !lit;
            out.flips.push_back({done, lit});
        }
        size_t got = openmpt_module_read_interleaved_float_stereo(mod, rate, step, buf);
        for (size_t i = 0; i < got; ++i) out.mono.push_back(0.5f * (buf[2 * i] + buf[2 * i + 1]));
        if (got < size_t(step)) break;
    }
    openmpt_module_destroy(mod);
    return true;
}

namespace {
// Normalised correlation of the render's [from, to) against the capture shifted by lag,
// every `stride`-th frame.
double correlation(const std::vector<float>& capture, const std::vector<float>& render, int64_t lag,
                   int64_t from, int64_t to, int stride) {
    double dot = 0, cc = 0, rr = 0;
    for (int64_t i = std::max<int64_t>(from, -lag); i < to && i + lag < int64_t(capture.size());
         i += stride) {
        const double c = capture[size_t(i + lag)], r = render[size_t(i)];
        dot += c * r;
        cc += c * c;
        rr += r * r;
    }
    return cc > 0 && rr > 0 ? dot / std::sqrt(cc * rr) : 0;
}
}  // namespace

int64_t findRender(const std::vector<float>& capture, const std::vector<float>& render, int rate,
                   int64_t around, int64_t guess) {
    // Around the frame of interest, so that a dropout before it does not move the answer.
    const int64_t from = std::max<int64_t>(0, around - rate / 4);
    const int64_t to = std::min<int64_t>(int64_t(render.size()), around + rate / 4);
    const int64_t reach = rate * 15 / 100;
    std::vector<std::pair<int64_t, double>> scores;
    double best = -2;
    for (int64_t lag = guess - reach; lag <= guess + reach; lag += 4) {
        scores.push_back({lag, correlation(capture, render, lag, from, to, 4)});
        best = std::max(best, scores.back().second);
    }
    // Music repeats itself: of the lags that match about as well as the best, the one
    // nearest the guess.
    int64_t coarse = guess, nearest = reach + 1;
    for (auto& [lag, score] : scores)
        if (score >= best * 0.95 && std::llabs(lag - guess) < nearest)
            nearest = std::llabs(lag - guess), coarse = lag;
    best = -2;
    int64_t bestLag = coarse;
    for (int64_t lag = coarse - 6; lag <= coarse + 6; ++lag) {
        const double score = correlation(capture, render, lag, from, to, 1);
        if (score > best) best = score, bestLag = lag;
    }
    if (std::getenv("SYNC_DEBUG"))
        std::fprintf(stderr, "  guess %lld lag %lld best %.3f\n", (long long)guess, (long long)bestLag, best);
    return best > 0.5 ? bestLag : -1;
}

}  // namespace sync_bench
