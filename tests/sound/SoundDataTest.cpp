// Every sound cue of the game has a recipe in data/sounds/, and every recipe there makes a usable sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/sound/SoundBank.h"
#include "platform/sound/SoundSynth.h"

namespace velun {
namespace {

const std::filesystem::path soundsFolder = std::filesystem::path(VELUN_SOURCE_DIR) / "data" / "sounds";

const char* const cueNames[] = {
    "DingDingDing", "times up", "not yet", "qPanelOn", "qPanelOff", "question", "tiktok", "answers", "answers false",
    "answers true", "win light 0", "win light 1", "win light 2", "removerBg", "removerLight", "queBomb",
    "queStick", "queShadow", "queGhost", "walk", "aiP walk1", "aiP walk2", "aiP walk3", "aiP hello",
    "animClouds on", "animClouds off", "rooms in", "click", "types", "jeghjeghe", "click changers",
    "menuPlayerBlink", "userHappiness 1", "userHappiness 2", "userHappiness 3", "animDots", "gif cards",
    "fcDaily carts jump", "fcClick", "fcDaily carts dram", "fcRoulette in", "fcRoulette prize",
    // toasts
    "notif", "notif no money",
    // the background music
    "music",
};

TEST(SoundDataTest, EveryCueHasARecipe) {
    SoundBank bank(soundsFolder);
    for (const char* cue : cueNames) EXPECT_TRUE(bank.has(cue)) << cue;
}

TEST(SoundDataTest, EveryRecipeMakesAUsableSound) {
    int recipes = 0;
    for (const auto& file : std::filesystem::directory_iterator(soundsFolder)) {
        const std::string name = file.path().stem().string();
        SCOPED_TRACE(name);
        ASSERT_EQ(file.path().extension(), ".json");
        SoundRecipe recipe;
        std::string error;
        ASSERT_TRUE(SoundRecipe::loadFile(file.path().string(), recipe, error)) << error;
        const Pcm pcm = SoundSynth::render(recipe);
        ++recipes;

        if (name == "music") {
            EXPECT_TRUE(pcm.loop);
            EXPECT_GE(pcm.seconds(), 15);
            EXPECT_LE(pcm.seconds(), 30);
        } else {
            EXPECT_FALSE(pcm.loop);
            EXPECT_LT(pcm.seconds(), 3);
        }

        int peak = 0;
        double power = 0;
        std::size_t clipped = 0;
        for (std::int16_t s : pcm.samples) {
            peak = std::max(peak, std::abs(static_cast<int>(s)));
            power += static_cast<double>(s) * s;
            if (s >= 32767 || s <= -32767) ++clipped;
        }
        const double rms = std::sqrt(power / pcm.samples.size()) / 32767;
        EXPECT_GT(peak, 0.1 * 32767) << "too quiet";
        EXPECT_GT(rms, 0.01) << "too quiet";
        EXPECT_LT(clipped, pcm.samples.size() / 1000 + 1) << "clips";
        // Starting and ending near silence: no click at the start, the end or the loop's seam.
        for (std::size_t i : {std::size_t{0}, std::size_t{1}, pcm.samples.size() - 2, pcm.samples.size() - 1})
            EXPECT_LT(std::abs(pcm.samples[i]), 0.01 * 32767) << "sample " << i;
    }
    EXPECT_GE(recipes, static_cast<int>(std::size(cueNames)));
}

}  // namespace
}  // namespace velun
