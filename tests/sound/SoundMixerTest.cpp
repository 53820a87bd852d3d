/*
 * Drives a SoundMixer by hand, without a device: clips of constant level are played on numbered
 * voices and frames are pulled with render. Because the input is flat, a change in the output
 * comes from a fade, a clip's end or the limiter. The limiter delays everything, so a change made
 * between two renders is heard only after the latency has passed.
 */
#include "platform/sound/SoundMixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace velun {
namespace {

constexpr std::size_t delay = SoundMixer::latencyFrames();

// A constant level, so a fade shows plainly.
SoundMixer::Clip level(float value, std::size_t frames) {
    auto pcm = std::make_shared<Pcm>();
    // The value must stay below 1, as 1.0 would give 32768 and not fit in 16 bits.
    pcm->samples.assign(2 * frames, static_cast<std::int16_t>(std::lround(value * 32768)));
    return pcm;
}

std::vector<float> render(SoundMixer& mixer, std::size_t frames) {
    std::vector<float> out(2 * frames);
    mixer.render(out.data(), frames);
    return out;
}

// However a voice is cut off, its sound falls to zero over the fade, smoothly, and not before.
TEST(SoundMixerTest, ACutOffVoiceFadesOutInAFewMilliseconds) {
    struct Case {
        const char* name;
        void (*cut)(SoundMixer&);
    };
    const Case cases[] = {
        {"stopped", [](SoundMixer& m) { m.stop(0); }},
        {"given a silent clip", [](SoundMixer& m) { m.play(0, level(0, 44100), 1, false); }},
        {"muted", [](SoundMixer& m) { m.setVolume(0, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoundMixer mixer;
        mixer.play(0, level(0.5f, 44100), 1, true);
        // Runs past the latency, so the output already stands at 0.5 when the voice is cut.
        render(mixer, 1000 + delay);
        c.cut(mixer);
        const std::vector<float> out = render(mixer, 2000);
        float previous = 0.5f;
        std::size_t silentFrom = 0;
        for (std::size_t f = 0; f < 2000; ++f) {
            const float now = out[2 * f];
            ASSERT_LE(now, previous + 1e-6f) << f;
            ASSERT_GE(previous - now, 0.0f);
            // Limits a step to 0.0025, so falling from 0.5 takes more than 200 frames.
            ASSERT_LT(previous - now, 0.5f / 200) << "a jump at " << f;
            if (now > 1e-4f) silentFrom = f + 1;
            previous = now;
        }
        // The first frames out were mixed before the cut, so they are not part of the fade. At
        // 44100 Hz a fade of 300 frames is 6.8 ms.
        const double fadeMs = 1000.0 * (silentFrom - delay) / Pcm::sampleRate;
        EXPECT_GE(fadeMs, 5);
        EXPECT_LE(fadeMs, 10);
    }
}

TEST(SoundMixerTest, ANewClipStartsAtOnceBesideTheFadingOne) {
    SoundMixer mixer;
    mixer.play(0, level(0.25f, 44100), 1, false);
    render(mixer, 500);
    mixer.play(0, level(0.5f, 100), 0.5f, false);
    EXPECT_TRUE(mixer.isPlaying(0));
    const std::vector<float> out = render(mixer, 1000);
    // the first frame after the limiter's look-ahead holds the new clip at its volume and the old one
    EXPECT_NEAR(out[2 * delay], 0.25f + 0.25f, 0.01f);
    // The new clip's 100 frames are long over; the replaced clip, though much longer, does not
    // keep the voice playing.
    render(mixer, 100);
    EXPECT_FALSE(mixer.isPlaying(0));
}

TEST(SoundMixerTest, ManyLoudVoicesNeverPassTheCeiling) {
    SoundMixer mixer;
    for (int v = 0; v < 8; ++v) mixer.play(v, level(0.8f, 20000), 0.9f, false);
    const std::vector<float> out = render(mixer, 30000);
    float largest = 0;
    for (float s : out) largest = std::max(largest, std::abs(s));
    EXPECT_LE(largest, Limiter::ceiling);
    // Rules out a limiter that meets the ceiling by turning the sound down too far.
    EXPECT_GT(largest, 0.85f);
    // The voices add up to 5.76, which shows that the limiter really had work to do.
    EXPECT_NEAR(mixer.peakBeforeLimiter(), 8 * 0.8f * 0.9f, 0.01f);
}

}  // namespace
}  // namespace velun
