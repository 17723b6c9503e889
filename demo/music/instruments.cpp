/*
 * Computes the sample data of nine instruments from formulas, with no recorded sound. Drums and
 * the bell go through oneShot, which evaluates a function of time once per sample; the tonal ones
 * sum harmonics, are scaled by normalise and become endless loops through looped. Snare, hat and
 * crash draw on one running noise state, so their samples depend on the order in which they are
 * built. The same order in a fresh process gives the same samples.
 */
#include "instruments.h"

#include <algorithm>
#include <cmath>

namespace instruments {
namespace {

// Samples are rendered at four times the format's reference rate; a relative note of
// +24 then plays them at their own pitch.
constexpr double kRate = 8363.0 * 4;
constexpr double kTwoPi = 6.283185307179586;

// Limits to -1..1 before scaling, so a loud sum flattens at 32000 and can't wrap round in 16 bits:
// 0.5 gives 16000, 1.13 gives 32000.
int16_t clip(double v) { return int16_t(std::clamp(v, -1.0, 1.0) * 32000.0); }

uint32_t noiseState = 0x1234567u;
// A linear congruential generator that relies on unsigned wrap-around. Reading the state as signed
// and dividing by 2^31 gives values from -1 up to just below 1.
double noise() {
    noiseState = noiseState * 1664525u + 1013904223u;
    return double(int32_t(noiseState)) / 2147483648.0;
}

// Relative note for a sample whose tone sits at the given note at kRate.
int8_t relativeFor(int semitonesBelowC4) { return int8_t(24 + semitonesBelowC4); }

// Calls voice once per sample with rising t, which hat and crash need because they remember the
// previous value. A plain function pointer takes only lambdas without captures. At 33452 samples a
// second, 0.35 s makes 11708 samples.
xm::Instrument oneShot(const char* name, double seconds, double (*voice)(double t)) {
    xm::Instrument in;
    in.name = name;
    const size_t n = size_t(seconds * kRate);
    for (size_t i = 0; i < n; ++i) in.pcm.push_back(clip(voice(double(i) / kRate)));
    in.relativeNote = relativeFor(0);
    return in;
}

// A loop of `cycles` periods of `period` samples, built from harmonics so nothing aliases.
std::vector<double> additive(int period, int cycles, int harmonics, double (*amplitude)(int k),
                             double phaseShift = 0) {
    std::vector<double> out(size_t(period) * size_t(cycles));
    for (size_t i = 0; i < out.size(); ++i) {
        double x = 0;
        for (int k = 1; k <= harmonics; ++k)
            x += amplitude(k) * std::sin(kTwoPi * k * (double(i) / period) + phaseShift * k);
        out[i] = x;
    }
    return out;
}

// The small floor on the maximum avoids a division by zero for a silent wave.
void normalise(std::vector<double>& v, double peak) {
    double m = 1e-9;
    for (double x : v) m = std::max(m, std::fabs(x));
    for (double& x : v) x *= peak / m;
}

// The whole wave is the loop, so it must hold whole periods or the seam clicks. At kRate a period
// of 128 samples sounds at about 261 Hz, C-4; the 512 of the bass lies 24 semitones lower, so its
// relative note becomes 48.
xm::Instrument looped(const char* name, const std::vector<double>& wave, int semitonesBelowC4) {
    xm::Instrument in;
    in.name = name;
    for (double x : wave) in.pcm.push_back(clip(x));
    in.loopStart = 0;
    in.loopLength = uint32_t(in.pcm.size());
    in.relativeNote = relativeFor(semitonesBelowC4);
    return in;
}

}  // namespace

xm::Instrument kick() {
    return oneShot("kick", 0.35, [](double t) {
        // Falling pitch: the phase is the integral of 45 + 110 e^(-30t) Hz.
        const double phase = kTwoPi * (45 * t + 110.0 / 30 * (1 - std::exp(-30 * t)));
        // A 3 ms click that falls from 0.4 to 0. With the sine it can pass 1, and clip then
        // flattens the peak.
        const double click = t < 0.003 ? (1 - t / 0.003) * 0.4 : 0;
        return std::sin(phase) * std::exp(-7 * t) * 0.95 + click;
    });
}

xm::Instrument snare() {
    return oneShot("snare", 0.25, [](double t) {
        return noise() * std::exp(-16 * t) * 0.6 + std::sin(kTwoPi * 185 * t) * std::exp(-25 * t) * 0.5;
    });
}

xm::Instrument hat() {
    // Static because the lambda can't capture. Subtracting the previous noise value removes the
    // low frequencies.
    static double last = 0;
    return oneShot("hat", 0.07, [](double t) {
        const double n = noise();
        const double high = n - last;
        last = n;
        return high * std::exp(-55 * t) * 0.45;
    });
}

xm::Instrument crash() {
    static double last = 0;
    return oneShot("crash", 1.4, [](double t) {
        const double n = noise();
        // Taking off only 0.6 of the previous value leaves more low end than in the hat.
        const double high = n - last * 0.6;
        last = n;
        return high * std::exp(-3 * t) * 0.35;
    });
}

xm::Instrument bass() {
    std::vector<double> wave = additive(512, 1, 14, [](int k) { return 1.0 / k * std::exp(-0.12 * k); });
    normalise(wave, 0.9);
    xm::Instrument in = looped("bass", wave, 24);
    // The level holds at point 3, value 40, until the key is released; then fadeout takes it down.
    in.volumeEnvelope = {{{0, 64}, {6, 52}, {30, 44}, {80, 40}}, 3};
    in.fadeout = 2048;
    return in;
}

xm::Instrument lead() {
    // 30 % pulse: a_k = sin(pi k d) / k.
    std::vector<double> wave = additive(128, 1, 40, [](int k) { return std::sin(3.14159265 * k * 0.3) / k; });
    normalise(wave, 0.8);
    xm::Instrument in = looped("lead", wave, 0);
    in.volumeEnvelope = {{{0, 64}, {8, 50}, {60, 40}}, 2};
    in.fadeout = 1024;
    in.vibratoDepth = 4;
    in.vibratoRate = 24;
    in.vibratoSweep = 40;
    return in;
}

xm::Instrument pad() {
    // Two saws 128 and 129 cycles long over one loop: a chorus that beats twice a second.
    std::vector<double> a = additive(128, 128, 20, [](int k) { return 1.0 / k; });
    const int length = 128 * 128;
    for (int i = 0; i < length; ++i) {
        double b = 0;
        // 129 whole cycles fit the same 16384 samples, so this saw also meets its own start at the
        // seam. The 1.3 * k shifts it in time against the first one.
        for (int k = 1; k <= 20; ++k) b += std::sin(kTwoPi * k * (double(i) * 129.0 / length) + 1.3 * k) / k;
        a[size_t(i)] += b;
    }
    normalise(a, 0.7);
    xm::Instrument in = looped("pad", a, 0);
    in.volume = 40;
    in.volumeEnvelope = {{{0, 0}, {40, 50}, {90, 44}}, 2};
    in.fadeout = 400;
    return in;
}

xm::Instrument pluck() {
    std::vector<double> wave = additive(128, 1, 31, [](int k) { return k % 2 ? 1.0 / k : 0.25 / k; });
    normalise(wave, 0.8);
    xm::Instrument in = looped("pluck", wave, 0);
    // With no sustain point the envelope runs to 0 at tick 30, even if the key is never released.
    in.volumeEnvelope = {{{0, 64}, {4, 36}, {14, 12}, {30, 0}}, -1};
    return in;
}

xm::Instrument bell() {
    xm::Instrument in = oneShot("bell", 0.9, [](double t) {
        const double f = 523.25;  // C-5
        // The modulator runs at 3.5 times the carrier, which gives partials off the harmonic
        // series. Its depth decays faster than the volume, so the tone gets purer as it rings.
        const double mod = std::sin(kTwoPi * f * 3.5 * t) * 2.2 * std::exp(-6 * t);
        return std::sin(kTwoPi * f * t + mod) * std::exp(-4.5 * t) * 0.8;
    });
    // Replaces the value oneShot set: the tone is already at C-5, so the relative note drops from
    // 24 to 12.
    in.relativeNote = relativeFor(-12);
    return in;
}

}  // namespace instruments
