// Every recipe of data/sounds/, played alone through the game's mixer, is as loud as its kind asks
// (data/checks/loudness.json) and keeps under the true-peak ceiling.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/Json.h"
#include "platform/sound/SoundMixer.h"
#include "platform/sound/SoundRecipe.h"
#include "platform/sound/SoundSynth.h"
#include "tests/sound/Loudness.h"

namespace velun {
namespace {

const std::filesystem::path dataFolder = std::filesystem::path(VELUN_SOURCE_DIR) / "data";

Json readChecks() {
    std::ifstream in(dataFolder / "checks" / "loudness.json");
    std::stringstream text;
    text << in.rdbuf();
    Json json;
    std::string error;
    // EXPECT rather than ASSERT, since gtest's fatal checks cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(parseJson(text.str(), json, error, true)) << error;
    return json;
}

// The clip as the device would get it: alone on one voice of the mixer at full volume.
Pcm throughTheMixer(const Pcm& clip) {
    SoundMixer mixer;
    // Looping is off, so a looped recipe is also measured over a single pass.
    mixer.play(0, std::make_shared<const Pcm>(clip), 1, false);
    // The mixer's output lags by its latency; without the extra frames the end of the clip would
    // be lost.
    const std::size_t frames = clip.frames() + SoundMixer::latencyFrames();
    std::vector<float> out(2 * frames);
    mixer.render(out.data(), frames);
    Pcm pcm;
    pcm.samples.resize(out.size());
    // Full scale becomes 32767, which fits in 16 bits. Loudness divides by 32768, a difference of
    // about 0.0003 dB.
    for (std::size_t i = 0; i < out.size(); ++i) pcm.samples[i] = static_cast<std::int16_t>(std::lround(out[i] * 32767));
    return pcm;
}

struct Measured {
    std::string kind;
    test::Loudness loudness;
};

const std::map<std::string, Measured>& measuredRecipes() {
    // Rendering is slow work shared by the tests: it happens once, on the first call, and a load
    // error shows up in whichever test made that call.
    static const std::map<std::string, Measured> all = [] {
        std::map<std::string, Measured> out;
        for (const auto& file : std::filesystem::directory_iterator(dataFolder / "sounds")) {
            SoundRecipe recipe;
            std::string error;
            EXPECT_TRUE(SoundRecipe::loadFile(file.path().string(), recipe, error)) << error;
            Pcm clip = SoundSynth::render(recipe);
            // Cuts a loop to its first 20 seconds, times two channels; a shorter loop stays whole.
            if (recipe.loop) clip.samples.resize(std::min(clip.samples.size(), std::size_t{2 * 20 * Pcm::sampleRate}));
            out[file.path().stem().string()] = {recipe.kind, test::Loudness::of(throughTheMixer(clip))};
        }
        return out;
    }();
    return all;
}

TEST(SoundLevelsTest, EveryRecipeIsAsLoudAsItsKindAndUnderTheCeiling) {
    const Json checks = readChecks();
    const double tolerance = checks["tolerance"].get<double>();
    const double ceiling = checks["truePeakCeiling"].get<double>();
    ASSERT_FALSE(measuredRecipes().empty());
    for (const auto& [name, m] : measuredRecipes()) {
        SCOPED_TRACE(name);
        // Fatal and ahead of the lookup, because without a target there is nothing to compare
        // with.
        ASSERT_TRUE(checks["targets"].contains(m.kind)) << "no kind, or one without a target: \"" << m.kind << "\"";
        const double target = checks["targets"][m.kind].get<double>();
        EXPECT_NEAR(m.loudness.lufs, target, tolerance) << m.kind;
        EXPECT_LE(m.loudness.truePeakDb, ceiling);
    }
}

TEST(SoundLevelsTest, FanfaresRunInTheOrderOfThePlacesTheyPraise) {
    const Json checks = readChecks();
    double louder = 0;
    std::string previous;
    for (const Json& name : checks["fanfareOrder"]) {
        // A name in the checks file that has no recipe makes at() throw, so it cannot pass
        // unnoticed.
        const auto& m = measuredRecipes().at(name.get<std::string>());
        EXPECT_EQ(m.kind, "fanfare") << name;
        // Each fanfare must be quieter than the one before by more than 0.25: after -14.0 LUFS the
        // next has to lie below -14.25. The first has nothing to be compared with.
        if (!previous.empty()) EXPECT_LT(m.loudness.lufs, louder - 0.25) << name << " after " << previous;
        louder = m.loudness.lufs;
        previous = name.get<std::string>();
    }
}

TEST(SoundLevelsTest, BadNewsCarriesOnASmallSpeaker) {
    const Json checks = readChecks();
    const double margin = checks["badNewsMargin"].get<double>();
    for (const Json& pair : checks["badNews"]) {
        // A pair holds the bad sound's name first and the good one's second.
        const auto& bad = measuredRecipes().at(pair[0].get<std::string>()).loudness;
        const auto& good = measuredRecipes().at(pair[1].get<std::string>()).loudness;
        // The bad sound may fall behind by the margin at most: with a margin of 2 and the good one
        // at -20, it must reach -22.
        EXPECT_GE(bad.highPassLufs, good.highPassLufs - margin) << pair[0] << " beside " << pair[1];
    }
}

}  // namespace
}  // namespace velun
