#include "platform/sound/SoundSynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace velun {
namespace {

SoundRecipe recipeOf(const std::string& text) {
    SoundRecipe recipe;
    std::string error;
    EXPECT_TRUE(SoundRecipe::parseText(text, "test.json", recipe, error)) << error;
    return recipe;
}

std::vector<double> channel(const Pcm& pcm, int which) {
    std::vector<double> out;
    for (std::size_t k = 0; k < pcm.frames(); ++k) out.push_back(pcm.samples[2 * k + which] / 32767.0);
    return out;
}

std::vector<double> leftOf(const std::string& text) { return channel(SoundSynth::render(recipeOf(text)), 0); }

// Frequency from sign changes between two times, in seconds.
double frequencyBetween(const std::vector<double>& x, double from, double to) {
    const auto first = static_cast<std::size_t>(from * Pcm::sampleRate);
    const auto last = static_cast<std::size_t>(to * Pcm::sampleRate);
    int crossings = 0;
    for (std::size_t k = first + 1; k < last; ++k) {
        if ((x[k - 1] < 0) != (x[k] < 0)) ++crossings;
    }
    return crossings / 2.0 / (to - from);
}

double peakBetween(const std::vector<double>& x, double from, double to) {
    double peak = 0;
    for (auto k = static_cast<std::size_t>(from * Pcm::sampleRate);
         k < static_cast<std::size_t>(to * Pcm::sampleRate); ++k)
        peak = std::max(peak, std::abs(x[k]));
    return peak;
}

double rms(const std::vector<double>& x) {
    double power = 0;
    for (double v : x) power += v * v;
    return std::sqrt(power / x.size());
}

TEST(SoundSynthTest, LengthIsTheEndOfTheLastVoiceOrTheGivenLength) {
    const Pcm pcm = SoundSynth::render(recipeOf(R"({"voices": [
        {"wave": "sine", "freq": 440, "start": 0.25, "duration": 0.5},
        {"wave": "noise", "duration": 0.1}]})"));
    EXPECT_EQ(pcm.frames(), 33075u);
    EXPECT_EQ(pcm.samples.size(), 2 * 33075u);
    EXPECT_FALSE(pcm.loop);

    const Pcm padded = SoundSynth::render(recipeOf(
        R"({"loop": true, "length": 2, "voices": [{"wave": "sine", "freq": 440, "duration": 0.5}]})"));
    EXPECT_EQ(padded.frames(), 88200u);
    EXPECT_TRUE(padded.loop);
    EXPECT_EQ(peakBetween(channel(padded, 0), 0.6, 2), 0);
}

TEST(SoundSynthTest, PitchedWavesSoundAtTheirFrequency) {
    for (const char* wave : {"sine", "triangle", "square", "saw"}) {
        for (const char* freq : {"220", "1000", "\"A5\""}) {
            SCOPED_TRACE(std::string(wave) + " " + freq);
            const auto x = leftOf(std::string(R"({"voices": [{"wave": ")") + wave +
                                  R"(", "duration": 1, "volume": 0.8, "freq": )" + freq + "}]}");
            const double expected = freq[0] == '"' ? 880 : std::stod(freq);
            EXPECT_NEAR(frequencyBetween(x, 0.1, 0.9), expected, 2);
        }
    }
}

TEST(SoundSynthTest, SweepsMoveExponentiallyAndVibratoKeepsTheCentre) {
    const auto sweep =
        leftOf(R"({"voices": [{"wave": "sine", "duration": 1, "freq": {"from": 200, "to": 800}}]})");
    EXPECT_NEAR(frequencyBetween(sweep, 0.0, 0.1), 215, 15);
    EXPECT_NEAR(frequencyBetween(sweep, 0.45, 0.55), 400, 15);
    EXPECT_NEAR(frequencyBetween(sweep, 0.9, 1.0), 745, 20);

    const auto vibrato = leftOf(R"({"voices": [{"wave": "sine", "duration": 1, "freq": 500,
        "vibrato": {"rate": 10, "depth": 2}}]})");
    EXPECT_NEAR(frequencyBetween(vibrato, 0, 1), 500, 10);
    // The first half cycle bends upward, the second downward.
    EXPECT_GT(frequencyBetween(vibrato, 0.0, 0.05), frequencyBetween(vibrato, 0.05, 0.1) + 20);
}

// The first and last samples of every voice are near silence, so nothing clicks, even when the
// envelope is longer than the voice and must be squeezed.
TEST(SoundSynthTest, VoicesStartAndEndSilently) {
    const char* voices[] = {
        R"({"wave": "sine", "duration": 0.3, "freq": 440, "volume": 1})",
        R"({"wave": "square", "duration": 0.3, "freq": 440, "volume": 1, "envelope": {"attack": 0.001}})",
        R"({"wave": "saw", "duration": 0.3, "freq": 3000, "volume": 1, "envelope": {"release": 0.002}})",
        R"({"wave": "noise", "duration": 0.3, "volume": 1, "lowpass": 300})",
        R"({"wave": "triangle", "duration": 0.3, "freq": 440, "volume": 1,
            "envelope": {"attack": 1, "decay": 1, "sustain": 0.5, "release": 1}})",
    };
    for (const char* voice : voices) {
        SCOPED_TRACE(voice);
        const auto x = leftOf(std::string(R"({"voices": [)") + voice + "]}");
        ASSERT_FALSE(x.empty());
        EXPECT_LT(std::abs(x.front()), 0.01);
        EXPECT_LT(std::abs(x.back()), 0.01);
        EXPECT_LT(peakBetween(x, 0, 0.0005), 0.6);
        EXPECT_GT(peakBetween(x, 0.1, 0.2), 0.3);
    }
}

TEST(SoundSynthTest, EnvelopeShapesTheLevel) {
    const auto x = leftOf(R"({"voices": [{"wave": "sine", "duration": 1, "freq": 1000, "volume": 0.8,
        "envelope": {"attack": 0.2, "decay": 0.2, "sustain": 0.5, "release": 0.2}}]})");
    EXPECT_NEAR(peakBetween(x, 0.095, 0.105), 0.4, 0.02);  // halfway up the attack
    EXPECT_NEAR(peakBetween(x, 0.195, 0.205), 0.8, 0.02);  // top
    EXPECT_NEAR(peakBetween(x, 0.5, 0.7), 0.4, 0.02);      // sustain
    EXPECT_NEAR(peakBetween(x, 0.895, 0.905), 0.1, 0.02);  // released by (1 - 1/2)^2
}

TEST(SoundSynthTest, PanAndGainPlaceAndScaleTheSound) {
    const Pcm pcm = SoundSynth::render(recipeOf(R"({"gain": 0.5, "voices": [
        {"wave": "sine", "duration": 0.5, "freq": 440, "volume": 1, "pan": -1},
        {"wave": "sine", "duration": 0.5, "freq": 660, "volume": 1, "pan": 1, "start": 0.5}]})"));
    const auto left = channel(pcm, 0);
    const auto right = channel(pcm, 1);
    EXPECT_NEAR(peakBetween(left, 0.1, 0.4), 0.5, 0.01);
    EXPECT_EQ(peakBetween(right, 0, 0.5), 0);
    EXPECT_EQ(peakBetween(left, 0.5, 1), 0);
    EXPECT_NEAR(peakBetween(right, 0.6, 0.9), 0.5, 0.01);
}

TEST(SoundSynthTest, LoudMixesClipInsteadOfWrappingAround) {
    const auto x =
        leftOf(R"({"gain": 4, "voices": [{"wave": "sine", "duration": 0.5, "freq": 100, "volume": 1}]})");
    // Around a crest (t = 0.1025 s) the samples stay at full scale.
    EXPECT_EQ(peakBetween(x, 0.1, 0.105), 1.0);
    const auto crest = static_cast<std::size_t>(0.1025 * Pcm::sampleRate);
    for (std::size_t k = crest - 80; k < crest + 80; ++k) ASSERT_GT(x[k], 0.9) << k;
}

TEST(SoundSynthTest, NoiseIsSeededAndTheLowPassKeepsItsLoudness) {
    const std::string noise = R"({"wave": "noise", "duration": 0.5, "volume": 0.3})";
    const auto render = [](const std::string& text) { return SoundSynth::render(recipeOf(text)).samples; };
    EXPECT_EQ(render(R"({"voices": [)" + noise + "]}"), render(R"({"voices": [)" + noise + "]}"));
    EXPECT_NE(render(R"({"seed": 1, "voices": [)" + noise + "]}"),
              render(R"({"seed": 2, "voices": [)" + noise + "]}"));

    // Two noise voices of one recipe are not copies of each other.
    const Pcm pair = SoundSynth::render(recipeOf(R"({"voices": [
        {"wave": "noise", "duration": 0.5, "pan": -1}, {"wave": "noise", "duration": 0.5, "pan": 1}]})"));
    EXPECT_NE(channel(pair, 0), channel(pair, 1));

    const auto white = leftOf(R"({"voices": [)" + noise + "]}");
    const auto dull =
        leftOf(R"({"voices": [{"wave": "noise", "duration": 0.5, "volume": 0.3, "lowpass": 300}]})");
    EXPECT_LT(frequencyBetween(dull, 0.1, 0.4), frequencyBetween(white, 0.1, 0.4) / 5);
    EXPECT_NEAR(rms(dull) / rms(white), 1, 0.35);
}

}  // namespace
}  // namespace velun
