#include "platform/sdl/FontSet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Shots.h"
#include "platform/Log.h"

namespace velun {
namespace {

class FontSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!shots::vazirmatnInstalled()) GTEST_SKIP() << "Vazirmatn is not installed (scripts/setup.sh)";
    }
    FontSet fonts{FontSet::defaultFiles(FontSet::defaultDirectory())};
};

// U+063B, an Arabic letter that Vazirmatn lacks and Noto Sans Arabic has; U+4E2D, a Chinese
// character neither has.
TEST_F(FontSetTest, OnlyCharactersNeitherFaceHasAreMissing) {
    struct Case {
        std::string text;
        std::vector<char32_t> missing;
    };
    const std::vector<Case> cases = {
        {"ﻪﮑﺳ", {}},
        {"(۱۲)", {}},
        {"room 10", {}},
        {"ﻪﮑﺳ \u063B", {}},
        {"\u4E2D", {U'\u4E2D'}},
        {"a\u4E2Db\u4E2D\u063B\U0001F600", {U'\u4E2D', U'\U0001F600'}},
        {"two\nlines", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(fonts.missingGlyphs(c.text), c.missing);
    }
}

TEST_F(FontSetTest, RunsSwitchToTheFallbackOnlyForWhatThePrimaryLacks) {
    const std::string text = "ﻪﮑﺳ \u063B\u063B room";
    const std::vector<FontSet::Run> runs = fonts.splitRuns(text, false);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].face, FontSet::Face::Primary);
    EXPECT_EQ(text.substr(runs[0].begin, runs[0].end - runs[0].begin), "ﻪﮑﺳ ");
    EXPECT_EQ(runs[1].face, FontSet::Face::Fallback);
    // The space after the fallback letters stays with them rather than starting a run of its own.
    EXPECT_EQ(text.substr(runs[1].begin, runs[1].end - runs[1].begin), "\u063B\u063B ");
    EXPECT_EQ(runs[2].face, FontSet::Face::Primary);
    EXPECT_EQ(runs[2].end, text.size());
    EXPECT_EQ(fonts.splitRuns(text, true), runs);
}

TEST_F(FontSetTest, ALineWithAFallbackRunIsOneSurfaceOnOneBaseline) {
    int baseline = 0;
    SDL_Surface* plain = fonts.renderLine("ﻪﮑﺳ", 40, false, baseline);
    ASSERT_NE(plain, nullptr);
    const int plainWidth = plain->w;
    SDL_FreeSurface(plain);
    SDL_Surface* mixed = fonts.renderLine("ﻪﮑﺳ\u063B", 40, false, baseline);
    ASSERT_NE(mixed, nullptr);
    EXPECT_GT(mixed->w, plainWidth + 5);
    // The taller fallback face lowers the baseline below the primary's ascent.
    EXPECT_GT(baseline, fonts.metrics(40, false).ascent);
    EXPECT_LE(baseline, mixed->h);
    SDL_FreeSurface(mixed);
    EXPECT_EQ(fonts.renderLine("", 40, false, baseline), nullptr);
}

TEST_F(FontSetTest, PointSizeGivesTheAskedLineHeight) {
    for (float pixels : {12.0f, 20.0f, 37.0f, 96.0f}) {
        SCOPED_TRACE(pixels);
        for (bool bold : {false, true}) {
            const int points = fonts.pointSizeFor(pixels, bold);
            EXPECT_NEAR(fonts.metrics(points, bold).height, pixels, 2.0);
        }
    }
}

TEST(FontSetFallback, WithoutThePrimaryFaceTextsUseNotoAndSaySoOnce) {
    int warnings = 0;
    log::setObserver([&](std::string_view level, std::string_view line) {
        if (level == "warn" && line.find("not found") != std::string_view::npos) ++warnings;
    });
    FontSet::Files files = FontSet::defaultFiles("/nonexistent");
    FontSet fonts(files);
    int baseline = 0;
    for (int i = 0; i < 3; ++i) {
        SDL_Surface* s = fonts.renderLine("ﻪﮑﺳ", 30, i % 2 == 1, baseline);
        ASSERT_NE(s, nullptr);
        SDL_FreeSurface(s);
    }
    EXPECT_EQ(fonts.missingGlyphs("ﻪﮑﺳ"), std::vector<char32_t>{});
    EXPECT_EQ(warnings, 1);
    log::setObserver(nullptr);
}

TEST(FontSetFallback, WithNoFaceAtAllNothingIsDrawnAndNothingBreaks) {
    FontSet fonts({"/nonexistent/a.ttf", "", "/nonexistent/b.ttf", ""});
    int baseline = 0;
    EXPECT_EQ(fonts.renderLine("room 10", 30, false, baseline), nullptr);
    EXPECT_EQ(fonts.metrics(30, false).height, 0);
    EXPECT_EQ(fonts.missingGlyphs("ab"), (std::vector<char32_t>{U'a', U'b'}));
}

}  // namespace
}  // namespace velun
