/*
 * Feeds sine waves through a Limiter and checks the samples that come out. The limiter works in
 * place on interleaved stereo and delays its output by lookAhead frames, so the tests compare
 * shifted positions. One test covers a signal that needs no limiting, the other loud bursts cut
 * into blocks, with gain() read after each block.
 */
#include "platform/sound/Limiter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/sound/Pcm.h"

namespace velun {
namespace {

constexpr std::size_t delay = Limiter::lookAhead;

std::vector<float> sine(std::size_t frames, float amplitude, double hertz = 440) {
    std::vector<float> out(2 * frames);
    for (std::size_t f = 0; f < frames; ++f)
        out[2 * f] = out[2 * f + 1] = amplitude * static_cast<float>(std::sin(2 * M_PI * hertz * f / Pcm::sampleRate));
    return out;
}

TEST(LimiterTest, ASignalUnderTheCeilingOnlyComesLater) {
    const std::vector<float> in = sine(4000, 0.85f);
    std::vector<float> out = in;
    Limiter limiter;
    limiter.process(out.data(), 4000);
    for (std::size_t i = 0; i < 2 * delay; ++i) EXPECT_EQ(out[i], 0.0f);
    for (std::size_t i = 2 * delay; i < out.size(); ++i) ASSERT_FLOAT_EQ(out[i], in[i - 2 * delay]) << i;
}

// Loud bursts of several lengths, in blocks of several sizes: nothing passes the ceiling, the gain
// glides rather than jumps, and it comes back to 1 once the burst is over.
TEST(LimiterTest, KeepsLoudBurstsUnderTheCeilingWithoutJumps) {
    struct Case {
        std::size_t burstFrames;
        float amplitude;
        std::size_t block;
    };
    for (const Case c : {Case{1, 3.0f, 1}, Case{30, 2.0f, 64}, Case{4410, 1.8f, 512}, Case{44100, 4.0f, 1024}}) {
        SCOPED_TRACE(testing::Message() << c.burstFrames << " frames at " << c.amplitude);
        const std::size_t quiet = 44100;
        std::vector<float> signal = sine(c.burstFrames + quiet, 0.3f);
        // Scaling keeps the phase of the sine, so the burst runs into the quiet part without a
        // break.
        for (std::size_t i = 0; i < 2 * c.burstFrames; ++i) signal[i] *= c.amplitude / 0.3f;
        // The sine starts at 0, so scaling alone would leave a one-frame burst silent.
        if (c.burstFrames == 1) signal[0] = signal[1] = c.amplitude;
        Limiter limiter;
        float lastGain = 1;
        float largestStep = 0;
        for (std::size_t at = 0; at < signal.size() / 2; at += c.block) {
            const std::size_t n = std::min(c.block, signal.size() / 2 - at);
            limiter.process(signal.data() + 2 * at, n);
            // The gain is seen only between blocks, so this is the mean change per frame; the last
            // block may be shorter, hence n.
            largestStep = std::max(largestStep, std::abs(limiter.gain() - lastGain) / static_cast<float>(n));
            lastGain = limiter.gain();
        }
        for (float s : signal) ASSERT_LE(std::abs(s), Limiter::ceiling);
        // A gain falling from 1 to 0 across the whole look-ahead would move by exactly this much
        // per frame.
        EXPECT_LT(largestStep, 1.0f / delay);
        EXPECT_FLOAT_EQ(limiter.gain(), 1.0f);
    }
}

}  // namespace
}  // namespace velun
