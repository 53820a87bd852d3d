#include "platform/sound/SoundRecipe.h"

#include <gtest/gtest.h>

#include "tests/sound/TempFolder.h"

namespace velun {
namespace {

SoundRecipe parseOrFail(const std::string& text) {
    SoundRecipe recipe;
    std::string error;
    EXPECT_TRUE(SoundRecipe::parseText(text, "test.json", recipe, error)) << error;
    return recipe;
}

struct BadRecipe {
    const char* text;
    const char* message;
};

// Each error names the file and the JSON path, and says what is wrong.
const BadRecipe badRecipes[] = {
    {R"({"voices": [})", "test.json: parse error at line 1"},
    {R"([])", "test.json: must be an object, got []"},
    {R"({})", R"(test.json: no sound: give "voices" or "melodies")"},
    {R"({"voice": []})",
     "test.json: voice: unknown key (expected one of loop, gain, kind, seed, length, voices, melodies)"},
    {R"({"kind": "noise", "voices": []})",
     R"(test.json: kind: unknown kind "noise" (expected tap, event, fanfare or music))"},
    {R"({"loop": "yes", "voices": []})", R"(test.json: loop: must be true or false, got "yes")"},
    {R"({"seed": -1, "voices": []})", "test.json: seed: must be a whole number from 0 to 4294967295, got -1"},
    {R"({"gain": 0, "voices": []})", "test.json: gain: must be greater than 0, got 0"},
    {R"({"voices": {}})", "test.json: voices: must be an array, got {}"},
    {R"({"voices": [{"wave": "sin", "duration": 1, "freq": 440}]})",
     R"(test.json: voices[0].wave: unknown waveform "sin" (expected sine, square, triangle, saw or noise))"},
    {R"({"voices": [{"duration": 1, "freq": 440}]})", R"(test.json: voices[0]: missing "wave")"},
    {R"({"voices": [{"wave": "sine", "freq": 440}]})", R"(test.json: voices[0]: missing "duration")"},
    {R"({"voices": [{"wave": "sine", "duration": 1}]})", R"(test.json: voices[0]: missing "freq")"},
    {R"({"voices": [{"wave": "sine", "duration": 0, "freq": 440}]})",
     "test.json: voices[0].duration: must be greater than 0, got 0"},
    {R"({"voices": [{"wave": "sine", "duration": 1, "freq": 30000}]})",
     "test.json: voices[0].freq: must be between 20 and 20000, got 30000"},
    {R"({"voices": [{"wave": "sine", "duration": 1, "freq": "H4"}]})",
     R"(test.json: voices[0].freq: "H4" is not a note (expected a name like A4, C#5 or Bb3))"},
    {R"({"voices": [{"wave": "sine", "duration": 1, "freq": {"from": 440}}]})",
     R"(test.json: voices[0].freq: missing "to")"},
    {R"({"voices": [{"wave": "sine", "duration": 1, "freq": {"from": 440, "to": 5}}]})",
     "test.json: voices[0].freq.to: must be between 20 and 20000, got 5"},
    {R"({"voices": [{"wave": "noise", "duration": 1, "freq": 440}]})",
     "test.json: voices[0].freq: noise has no frequency (shape it with lowpass)"},
    {R"({"voices": [{"wave": "sine", "duration": 1, "freq": 440, "volume": "loud"}]})",
     R"(test.json: voices[0].volume: must be a number, got "loud")"},
    {R"({"voices": [{"wave": "noise", "duration": 1},
                    {"wave": "noise", "duration": 1, "envelope": {"sustain": 2}}]})",
     "test.json: voices[1].envelope.sustain: must be between 0 and 1, got 2"},
    {R"({"voices": [{"wave": "noise", "duration": 1, "envelope": {"release": 0}}]})",
     "test.json: voices[0].envelope.release: must be between 0.002 and 60, got 0"},
    {R"({"voices": [{"wave": "noise", "duration": 1, "envelope": {"sustian": 0.5}}]})",
     "test.json: voices[0].envelope.sustian: unknown key (expected one of attack, decay, sustain, release)"},
    {R"({"voices": [{"wave": "sine", "duration": 1, "freq": 440, "vibrato": {"rate": 5}}]})",
     R"(test.json: voices[0].vibrato: missing "depth")"},
    {R"({"voices": [{"wave": "sine", "duration": 1, "freq": 440, "duty": 0.3}]})",
     "test.json: voices[0].duty: only a square wave has a duty cycle"},
    {R"({"voices": [{"wave": "sine", "duration": 1, "freq": 440, "partials": [[2]]}]})",
     "test.json: voices[0].partials[0]: must be [ratio, volume]"},
    {R"({"voices": [{"wave": "noise", "duration": 1, "lowpass": {"from": 100, "to": 40000}}]})",
     "test.json: voices[0].lowpass.to: must be between 20 and 20000, got 40000"},
    {R"({"length": 0.5, "voices": [{"wave": "noise", "start": 0.25, "duration": 0.75}]})",
     "test.json: length: a voice ends at 1 s, after the length"},
    {R"({"melodies": [{"wave": "sine", "notes": "C5"}]})", R"(test.json: melodies[0]: missing "tempo")"},
    {R"({"melodies": [{"wave": "sine", "tempo": 120, "notes": "C5 X5"}]})",
     R"(test.json: melodies[0].notes: token 2 "X5": "X5" is not a note or R)"},
    {R"({"melodies": [{"wave": "sine", "tempo": 120, "notes": "C5:0"}]})",
     R"(test.json: melodies[0].notes: token 1 "C5:0": length must be a number of beats greater than 0)"},
    {R"({"melodies": [{"wave": "sine", "tempo": 120, "notes": "C4+"}]})",
     R"(test.json: melodies[0].notes: token 1 "C4+": a chord joins notes with +)"},
    {R"({"melodies": [{"wave": "sine", "tempo": 120, "notes": " | "}]})",
     "test.json: melodies[0].notes: no notes"},
    {R"({"melodies": [{"wave": "noise", "tempo": 120, "notes": "x C5"}]})",
     R"(test.json: melodies[0].notes: token 2 "C5": noise takes x (a hit) or R)"},
    {R"({"melodies": [{"wave": "sine", "tempo": 120, "notes": "C5", "freq": 440}]})",
     "test.json: melodies[0].freq: unknown key"},
    {R"({"melodies": [{"wave": "sine", "tempo": 120, "notes": "C5", "repeat": 1.5}]})",
     "test.json: melodies[0].repeat: must be a whole number from 1 to 100, got 1.5"},
    {R"({"melodies": [{"wave": "sine", "tempo": 120, "notes": ["C5", 3]}]})",
     "test.json: melodies[0].notes[1]: must be a string, got 3"},
    {R"({"melodies": [{"wave": "sine", "tempo": 1, "repeat": 100, "notes": "C5:64"}]})",
     "test.json: longer than 600 s"},
};

TEST(SoundRecipeTest, BadRecipesAreRefusedWithWhereAndWhat) {
    for (const BadRecipe& bad : badRecipes) {
        SCOPED_TRACE(bad.text);
        SoundRecipe recipe;
        std::string error;
        EXPECT_FALSE(SoundRecipe::parseText(bad.text, "test.json", recipe, error));
        EXPECT_EQ(error.rfind(bad.message, 0), 0u) << error;
    }
}

TEST(SoundRecipeTest, FilesAreReadWithCommentsAndMissingOnesNamed) {
    test::TempFolder folder;
    const auto file = folder.write("beep.json", R"({
        // a short beep
        "voices": [{"wave": "sine", "duration": 0.2, "freq": "A4"}]
    })");
    SoundRecipe recipe;
    std::string error;
    ASSERT_TRUE(SoundRecipe::loadFile(file.string(), recipe, error)) << error;
    EXPECT_DOUBLE_EQ(recipe.voices.at(0).frequency.from, 440);

    const auto missing = (folder.path() / "none.json").string();
    EXPECT_FALSE(SoundRecipe::loadFile(missing, recipe, error));
    EXPECT_EQ(error, missing + ": cannot be read");
}

TEST(SoundRecipeTest, NoteNamesGiveEqualTemperedFrequencies) {
    const std::pair<const char*, double> notes[] = {
        {"A4", 440},       {"A5", 880},       {"A0", 27.5},       {"C4", 261.6256},
        {"C#5", 554.3653}, {"Bb3", 233.0819}, {"B9", 15804.2656},
    };
    for (const auto& [name, frequency] : notes) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(SoundRecipe::noteFrequency(name));
        EXPECT_NEAR(*SoundRecipe::noteFrequency(name), frequency, 0.001);
    }
    for (const char* bad : {"", "A", "a4", "H4", "C#", "A10", "C##4", "4A"}) {
        EXPECT_FALSE(SoundRecipe::noteFrequency(bad)) << bad;
    }
}

TEST(SoundRecipeTest, VoiceDefaultsAreQuietCentredAndClickFree) {
    const SoundRecipe recipe =
        parseOrFail(R"({"voices": [{"wave": "triangle", "duration": 1, "freq": 300}]})");
    ASSERT_EQ(recipe.voices.size(), 1u);
    const SoundVoice& voice = recipe.voices[0];
    EXPECT_EQ(voice.start, 0);
    EXPECT_EQ(voice.volume, 0.5);
    EXPECT_EQ(voice.pan, 0);
    EXPECT_GT(voice.envelope.attack, 0);
    EXPECT_GT(voice.envelope.release, 0);
    EXPECT_FALSE(recipe.loop);
    EXPECT_DOUBLE_EQ(recipe.duration(), 1);
}

TEST(SoundRecipeTest, MelodiesExpandIntoTimedVoices) {
    const SoundRecipe recipe = parseOrFail(R"({"melodies": [{
        "wave": "square", "duty": 0.25, "volume": 0.3, "start": 1, "tempo": 120, "gate": 0.5, "repeat": 2,
        "notes": "C5 E5:0.5 | R G5+C6:2"
    }]})");
    // Per pass: C5 at beat 0, E5 at 1, a rest at 1.5, the chord at 2.5; a pass is 4.5 beats (2.25 s).
    struct Expected {
        const char* note;
        double start;
        double duration;
    };
    const Expected expected[] = {
        {"C5", 1.0, 0.25},  {"E5", 1.5, 0.125},  {"G5", 2.25, 0.5}, {"C6", 2.25, 0.5},
        {"C5", 3.25, 0.25}, {"E5", 3.75, 0.125}, {"G5", 4.5, 0.5},  {"C6", 4.5, 0.5},
    };
    ASSERT_EQ(recipe.voices.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const SoundVoice& voice = recipe.voices[i];
        EXPECT_DOUBLE_EQ(voice.start, expected[i].start);
        EXPECT_DOUBLE_EQ(voice.duration, expected[i].duration);
        EXPECT_DOUBLE_EQ(voice.frequency.from, *SoundRecipe::noteFrequency(expected[i].note));
        EXPECT_DOUBLE_EQ(voice.frequency.to, voice.frequency.from);
        EXPECT_EQ(voice.wave, Waveform::Square);
        EXPECT_DOUBLE_EQ(voice.duty, 0.25);
        EXPECT_DOUBLE_EQ(voice.volume, 0.3);
    }
    EXPECT_DOUBLE_EQ(recipe.duration(), 5.0);
}

TEST(SoundRecipeTest, NoiseMelodiesHitOnXAndStepSetsTheDefaultLength) {
    const SoundRecipe recipe = parseOrFail(
        R"({"melodies": [{"wave": "noise", "tempo": 60, "step": 0.5, "gate": 1, "notes": "x R x:2 x"}]})");
    ASSERT_EQ(recipe.voices.size(), 3u);
    EXPECT_DOUBLE_EQ(recipe.voices[0].start, 0);
    EXPECT_DOUBLE_EQ(recipe.voices[1].start, 1);
    EXPECT_DOUBLE_EQ(recipe.voices[1].duration, 2);
    EXPECT_DOUBLE_EQ(recipe.voices[2].start, 3);
    EXPECT_DOUBLE_EQ(recipe.voices[2].duration, 0.5);
}

TEST(SoundRecipeTest, NotesMaySpanSeveralLines) {
    const SoundRecipe lines =
        parseOrFail(R"({"melodies": [{"wave": "sine", "tempo": 60, "notes": ["C5 D5 |", "E5:2"]}]})");
    const SoundRecipe one = parseOrFail(R"({"melodies": [{"wave": "sine", "tempo": 60, "notes": "C5 D5 | E5:2"}]})");
    ASSERT_EQ(lines.voices.size(), 3u);
    ASSERT_EQ(one.voices.size(), 3u);
    EXPECT_DOUBLE_EQ(lines.voices[2].start, 2);
    EXPECT_DOUBLE_EQ(lines.voices[2].frequency.from, one.voices[2].frequency.from);
}

TEST(SoundRecipeTest, LengthOverridesTheEndOfTheLastVoice) {
    const SoundRecipe recipe = parseOrFail(
        R"({"loop": true, "length": 4, "voices": [{"wave": "noise", "start": 1, "duration": 2}]})");
    EXPECT_TRUE(recipe.loop);
    EXPECT_DOUBLE_EQ(recipe.duration(), 4);
}

}  // namespace
}  // namespace velun
