/*
 * Measures sounds with libebur128, which takes interleaved float stereo. Integrated loudness and
 * true peak come from one pass over the padded samples. Those same samples are then high-passed in
 * place and measured again, so the order of the two passes matters.
 */
#include "tests/sound/Loudness.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace velun::test {
namespace {

// A short sound is read as one block of its own: silence after it, up to 400 ms.
std::vector<float> padded(const Pcm& pcm) {
    // The size counts samples of both channels: at 44100 Hz, 88200 * 4 / 10 = 35280 floats, or
    // 17640 frames. Longer sounds keep their own length.
    std::vector<float> out(std::max<std::size_t>(pcm.samples.size(), 2 * Pcm::sampleRate * 4 / 10));
    for (std::size_t i = 0; i < pcm.samples.size(); ++i) out[i] = pcm.samples[i] / 32768.0f;
    return out;
}

// Second-order Butterworth high-pass, per channel.
void highPass(std::vector<float>& samples, double cutoff) {
    // The tangent prewarps the cutoff, so the bilinear transform puts it at the right frequency.
    const double w = std::tan(std::numbers::pi * cutoff / Pcm::sampleRate);
    const double q = std::numbers::sqrt2 / 2;
    const double norm = 1 / (1 + w / q + w * w);
    const double b0 = norm, b1 = -2 * norm, b2 = norm;
    const double a1 = 2 * (w * w - 1) * norm, a2 = (1 - w / q + w * w) * norm;
    for (int c = 0; c < 2; ++c) {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        // Steps over the other channel; the filter's history starts from zero for each.
        for (std::size_t i = c; i < samples.size(); i += 2) {
            const double x = samples[i];
            const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1, x1 = x, y2 = y1, y1 = y;
            samples[i] = static_cast<float>(y);
        }
    }
}

}  // namespace

double Loudness::lufsOf(const float* samples, std::size_t frames) {
    ebur128_state* state = ebur128_init(2, Pcm::sampleRate, EBUR128_MODE_I);
    ebur128_add_frames_float(state, samples, frames);
    // Stands for silence if the library sets no value.
    double lufs = -HUGE_VAL;
    ebur128_loudness_global(state, &lufs);
    ebur128_destroy(&state);
    return lufs;
}

Loudness Loudness::of(const Pcm& pcm) {
    std::vector<float> samples = padded(pcm);
    Loudness result{};
    ebur128_state* state = ebur128_init(2, Pcm::sampleRate, EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK);
    ebur128_add_frames_float(state, samples.data(), samples.size() / 2);
    ebur128_loudness_global(state, &result.lufs);
    double peak = 0;
    for (unsigned c = 0; c < 2; ++c) {
        double p = 0;
        ebur128_true_peak(state, c, &p);
        peak = std::max(peak, p);
    }
    // The floor keeps the logarithm finite: total silence reads as -180 dB.
    result.truePeakDb = 20 * std::log10(std::max(peak, 1e-9));
    ebur128_destroy(&state);
    // Overwrites the samples, so it must follow the measurements above.
    highPass(samples, 400);
    result.highPassLufs = lufsOf(samples.data(), samples.size() / 2);
    return result;
}

}  // namespace velun::test
