#include "platform/fribidi/FribidiShaper.h"
#include "platform/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velun {
namespace {

struct Case {
    std::string logical;
    std::string visual;
};

void expectShapes(const std::vector<Case>& cases) {
    const FribidiShaper shaper;
    for (const Case& c : cases) {
        SCOPED_TRACE("logical: \"" + c.logical + "\"");
        EXPECT_EQ(shaper.shape(c.logical), c.visual);
    }
}

constexpr const char* filler = "\xEF\xBB\xBF";  // U+FEFF
constexpr const char* replacement = "\xEF\xBF\xBD";  // U+FFFD

// The game stores some labels already shaped; shaping their plain text must give the same code
// points, Persian keheh and yeh forms included, or shaped and stored pieces would not match.
TEST(FribidiShaper, GivesTheStoredFormsOfTheGameLabels) {
    expectShapes({
        {"از", "ﺯﺍ"},
        {" از ", " ﺯﺍ "},
        {"سوال", "ﻝﺍﻮﺳ"},
        {"سوال ", " ﻝﺍﻮﺳ"},
        {"سکه", "ﻪﮑﺳ"},
        {" سکه", "ﻪﮑﺳ "},
        {"50 سکه", "ﻪﮑﺳ 50"},
        {"ی سوال معمولی :   )", "(   : ﯽﻟﻮﻤﻌﻣ ﻝﺍﻮﺳ ﯼ"},
        {"از سوال ۶ به بعد", "ﺪﻌﺑ ﻪﺑ ۶ ﻝﺍﻮﺳ ﺯﺍ"},
        {"نفر اخر حذف میشه !", "! ﻪﺸﯿﻣ ﻑﺬﺣ ﺮﺧﺍ ﺮﻔﻧ"},
        {"سوال 1 از 9", "9 ﺯﺍ 1 ﻝﺍﻮﺳ"},
        {"سوال 10 از 10", "10 ﺯﺍ 10 ﻝﺍﻮﺳ"},
    });
}

// The question panel glues shaped numbers to stored pieces; the result must read as if the whole
// line had been shaped at once.
TEST(FribidiShaper, ShapedNumbersJoinStoredPiecesAsAWholeLineWould) {
    const FribidiShaper shaper;
    for (const auto& [number, total] : {std::pair{"1", "9"}, std::pair{"7", "10"}}) {
        SCOPED_TRACE(std::string(number) + " of " + total);
        EXPECT_EQ(shaper.shape(total) + " ﺯﺍ " + shaper.shape(number) + " ﻝﺍﻮﺳ",
                  shaper.shape(std::string("سوال ") + number + " از " + total));
    }
}

TEST(FribidiShaper, ShapesEachLineOnItsOwnAndKeepsTheirOrder) {
    expectShapes({
        {"از سوال ۶ به بعد\nنفر اخر حذف میشه !", "ﺪﻌﺑ ﻪﺑ ۶ ﻝﺍﻮﺳ ﺯﺍ\n! ﻪﺸﯿﻣ ﻑﺬﺣ ﺮﺧﺍ ﺮﻔﻧ"},
        {"از\nسکه\nسوال\n", "ﺯﺍ\nﻪﮑﺳ\nﻝﺍﻮﺳ\n"},
        {"room 10\nسکه", "room 10\nﻪﮑﺳ"},
        {"\n\n", "\n\n"},
        {"\nسکه", "\nﻪﮑﺳ"},
        {"", ""},
    });
}

TEST(FribidiShaper, LamAlefBecomesOneLigatureWithNoFiller) {
    expectShapes({
        {"لا", "ﻻ"},
        {"سلام", "ﻡﻼﺳ"},
        {"سلام\nلا", "ﻡﻼﺳ\nﻻ"},
    });
    const FribidiShaper shaper;
    for (const char* text : {"لا", "سلام", "الان", "لا لا", "کلاس room"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(shaper.shape(text).find(filler), std::string::npos);
    }
}

TEST(FribidiShaper, LatinAndDigitsStayReadable) {
    expectShapes({
        {"AI", "AI"},
        {"****", "****"},
        {"0", "0"},
        {"1:02:05", "1:02:05"},
        {"25:01:01", "25:01:01"},
        {"room 10", "room 10"},
        {"اتاق room 10", "room 10 ﻕﺎﺗﺍ"},
        {"Windows چیست؟", "؟ﺖﺴﯿﭼ Windows"},
    });
}

// Brackets take the direction of the text around them, so an opening one ends up on the right.
TEST(FribidiShaper, MirrorsBracketsInPersianText) {
    expectShapes({
        {"(سلام)", "(ﻡﻼﺳ)"},
        {"سکه (50)", "(50) ﻪﮑﺳ"},
        {"سوال :)", "(: ﻝﺍﻮﺳ"},
    });
}

TEST(FribidiShaper, KeepsMarksAfterTheirLetterAndHonoursNonJoiners) {
    expectShapes({
        {"بَ", "ﺏَ"},
        {"می\u200Cشه", "ﻪﺷ\u200Cﯽﻣ"},
    });
}

TEST(FribidiShaper, ReplacesIllFormedUtf8) {
    const std::string r = replacement;
    expectShapes({
        {"\xFF", r},
        {"a\xFF" "b", "a" + r + "b"},
        {"\xC0\xAF", r + r},
        {"\xED\xA0\x80", r + r + r},
        {"\xF4\x90\x80\x80", r + r + r + r},
        {"\xE2\x82" "A", "A" + r},
        {"سلام\xD8", r + "ﻡﻼﺳ"},
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
    });
}

// Cutting text at any byte, as a size cap might, costs at most the one broken character.
TEST(FribidiShaper, TextCutAtAnyByteLosesOnlyTheBrokenCharacter) {
    const FribidiShaper shaper;
    const std::string text = "سلام room ۶";
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        SCOPED_TRACE(cut);
        const bool midCharacter = !isValidUtf8(text.substr(0, cut));
        const std::string out = shaper.shape(text.substr(0, cut));
        const std::size_t at = out.find(replacement);
        EXPECT_EQ(at != std::string::npos, midCharacter);
        if (at != std::string::npos) {
            EXPECT_EQ(out.find(replacement, at + 1), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace velun
