#include "platform/sound/SoundBank.h"

#include <gtest/gtest.h>

#include "platform/Log.h"
#include "tests/sound/TempFolder.h"

namespace velun {
namespace {

const char* const beep = R"({"voices": [{"wave": "sine", "duration": 0.2, "freq": 440}]})";

class SoundBankTest : public testing::Test {
protected:
    SoundBankTest() {
        folder.write("sounds/beep.json", beep);
        folder.write("sounds/times up.json", beep);
        folder.write("sounds/broken.json", R"({"voices": [{"wave": "sin", "duration": 1, "freq": 1}]})");
        folder.write("secret.json", beep);
        log::setConsoleLevel("off");
        log::setObserver([this](std::string_view level, std::string_view line) {
            logged.push_back(std::string(level) + " " + std::string(line));
        });
    }
    ~SoundBankTest() override { log::setObserver(nullptr); }

    test::TempFolder folder;
    std::vector<std::string> logged;
};

TEST_F(SoundBankTest, ClipsAreTheRecipeFilesOfTheFolder) {
    SoundBank bank(folder.path() / "sounds");
    EXPECT_TRUE(bank.has("beep"));
    EXPECT_TRUE(bank.has("times up"));
    EXPECT_TRUE(bank.has("broken"));
    EXPECT_FALSE(bank.has("Beep"));
    EXPECT_FALSE(bank.has("missing"));
}

TEST_F(SoundBankTest, NamesThatLeaveTheFolderAreNoClips) {
    SoundBank bank(folder.path() / "sounds");
    for (const char* name : {"../secret", "..", ".", "", "sub/beep", "..\\secret", "beep\n", "c:beep"}) {
        EXPECT_FALSE(SoundBank::isClipName(name)) << name;
        EXPECT_FALSE(bank.has(name)) << name;
        EXPECT_EQ(bank.recipe(name), nullptr) << name;
    }
    EXPECT_TRUE(SoundBank::isClipName("win light 0"));
}

TEST_F(SoundBankTest, RecipesAreReadOnceAndProblemsLoggedOnce) {
    SoundBank bank(folder.path() / "sounds");
    const SoundRecipe* first = bank.recipe("beep");
    ASSERT_NE(first, nullptr);
    std::filesystem::remove(folder.path() / "sounds/beep.json");
    EXPECT_EQ(bank.recipe("beep"), first);

    EXPECT_EQ(bank.recipe("broken"), nullptr);
    EXPECT_EQ(bank.recipe("broken"), nullptr);
    EXPECT_EQ(bank.recipe("missing"), nullptr);
    EXPECT_EQ(bank.recipe("missing"), nullptr);
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_NE(logged[0].find("error sound: "), std::string::npos);
    EXPECT_NE(logged[0].find("broken.json: voices[0].wave: unknown waveform"), std::string::npos)
        << logged[0];
    EXPECT_NE(logged[1].find("warn sound: no clip named \"missing\""), std::string::npos) << logged[1];
}

}  // namespace
}  // namespace velun
