#include "bankcheck/bankFit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "match/QuestionDraw.h"
#include "bankcheck/bankReview.h"
#include "platform/Utf8.h"
#include "platform/fribidi/FribidiShaper.h"
#include "platform/sdl/FontSet.h"
#include "platform/sdl/SdlTextMeasure.h"

namespace velun {
namespace {

// A panel 1000 x 400 around the origin with a 60 x 60 timer in its top right corner, texts
// 80 high centred on the origin: five lines fit, the top one only left of the timer.
TextPanel boxPanel() {
    TextPanel panel;
    panel.name = "question panel";
    panel.fontSize = 80;
    panel.face = {0, 0, 1000, 400};
    panel.covers = {{430, 170, 60, 60}};
    return panel;
}

TEST(BankFit, LinesAreLaidOutAsTheRendererDrawsThem) {
    struct Case {
        std::string name;
        std::vector<float> widths;
        std::string fault;  // empty: fits
    };
    const std::vector<Case> cases = {
        {"OneLine", {990}, ""},
        {"TooWide", {1100}, "the question is too wide for the question panel (1100 of 1000 units, 10 % over)"},
        {"FiveLines", {100, 100, 100, 100, 100}, ""},
        {"SixLines", {100, 100, 100, 100, 100, 100}, "the question takes 6 lines as drawn, the question panel holds 5"},
        {"TheEmptyLastLineCounts", {100, 100, 100, 100, 100, 0},
         "the question takes 6 lines as drawn (the last one the empty line after its last row), the question panel "
         "holds 5"},
        // Of five lines the top one runs under the timer, the second does not.
        {"UnderTheTimer", {850, 100, 100, 100, 100}, "line 1 of the question is too wide for the question panel (850 of 800 units"},
        {"BelowTheTimer", {100, 850, 100, 100, 100}, ""},
        {"EmptyLinesDrawNothing", {0, 990}, ""},
    };
    const TextPanel panel = boxPanel();
    EXPECT_EQ(panel.maxLines(), 5);
    for (const Case& c : cases) {
        std::string fault = fitFault(panel, c.widths, "the question");
        if (c.fault.empty()) {
            EXPECT_EQ(fault, "") << c.name;
        } else {
            EXPECT_EQ(fault.substr(0, c.fault.size()), c.fault) << c.name;
        }
    }
}

TEST(BankFit, RoundedCornersTakeTheEndsOfTheTopAndBottomLines) {
    TextPanel panel = boxPanel();
    panel.covers.clear();
    panel.cornerX = 100;
    panel.cornerY = 100;
    // The middle line has the whole width; the top one of five loses some to the corners.
    EXPECT_EQ(fitFault(panel, {100, 100, 990, 100, 100}, "the question"), "");
    EXPECT_NE(fitFault(panel, {990, 100, 100, 100, 100}, "the question"), "");
}

// Widths of ten units a letter, as if every letter were as wide.
class LetterMeasure final : public TextMeasure {
public:
    std::string missing;
    std::string missingFace(bool) override { return missing; }
    std::vector<float> lineWidths(std::string_view shaped, float fontSize, float, bool) override {
        std::vector<float> widths{0};
        for (size_t pos = 0; pos < shaped.size();) {
            if (nextCodePoint(shaped, pos) == '\n') {
                widths.push_back(0);
            } else {
                widths.back() += fontSize / 8;
            }
        }
        return widths;
    }
};

class Unshaped final : public TextShaper {
public:
    std::string shape(std::string_view logical) const override { return std::string(logical); }
};

BankPanels letterPanels() {
    TextPanel answer;
    answer.name = "answer panel";
    answer.fontSize = 0.8f;
    answer.face = {0, 0, 1, 1};
    return {boxPanel(), {answer}};
}

TEST(BankFit, EachFieldGoesToItsPanel) {
    LetterMeasure measure;
    Unshaped shaper;
    BankFit fit(letterPanels(), measure, shaper);
    EXPECT_EQ(fit.missingFace(), "");
    EXPECT_TRUE(fit.faultsOf({"سوال کوتاه؟", "یک", "دو", "سه", "چهار"}).empty());
    // 12 letters at 10 units fit the 1000-unit panel twice over; 11 letters of 0.1 do not fit 1.
    std::vector<std::string> faults = fit.faultsOf({std::string(101, 'q'), "abc", "abcdefghijk", "a", "b"});
    ASSERT_EQ(faults.size(), 2u);
    EXPECT_EQ(faults[0].rfind("the question is too wide", 0), 0u) << faults[0];
    EXPECT_EQ(faults[1].rfind("answer 2 is too wide for the answer panel", 0), 0u) << faults[1];
    // Rows are cut at "." and end with a line break, as the slot shows them.
    faults = fit.faultsOf({"a.b.c.d.e", "a", "b", "c", "d"});
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find("takes 6 lines"), std::string::npos) << faults[0];
}

TEST(BankFit, WithoutTheFontTheReviewSaysSoOnceAndFitsNothing) {
    LetterMeasure measure;
    measure.missing = "the game's font is not installed";
    Unshaped shaper;
    BankFit fit(letterPanels(), measure, shaper);
    EXPECT_EQ(fit.missingFace(), "the game's font is not installed");
    EXPECT_TRUE(fit.faultsOf({std::string(500, 'q'), "a", "b", "c", "d"}).empty());

    const std::filesystem::path bank = std::filesystem::temp_directory_path() / "velun_fit_bank.txt";
    std::string longQuestion;
    for (int i = 0; i < 100; ++i) {
        longQuestion += "سین ";
    }
    std::ofstream(bank, std::ios::binary) << "سرخط\n" << longQuestion << "چیست؟-الف-ب-ج-د";
    BankReview review = reviewBanks({bank.string()}, &fit);
    std::filesystem::remove(bank);
    ASSERT_EQ(review.faults.size(), 1u);
    EXPECT_EQ(review.faults[0].level, FaultLevel::Warning);
    EXPECT_EQ(formatReview(review, 5).substr(0, 96).find("velun check-banks: warning: texts were not fitted"), 0u);
}

TEST(BankFit, PanelsComeFromTheGamesData) {
    std::string error;
    std::optional<BankPanels> panels = readBankPanels(VELUN_SOURCE_DIR "/data", error);
    ASSERT_TRUE(panels) << error;
    EXPECT_GE(panels->question.maxLines(), 3);
    EXPECT_FALSE(panels->question.covers.empty());  // the timer
    EXPECT_TRUE(panels->question.bold);
    ASSERT_FALSE(panels->answers.empty());
    EXPECT_EQ(panels->answers[0].maxLines(), 1);

    EXPECT_FALSE(readBankPanels("/nonexistent", error));
    EXPECT_EQ(error, "/nonexistent/templates/questionSlot.json: cannot be read");
}

// The real thing: the game's panels, its shaper and its font.
class RealFit : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(FontSet::defaultDirectory() + "/Vazirmatn-FD-Regular.ttf"))
            GTEST_SKIP() << "Vazirmatn is not installed (scripts/setup.sh)";
        std::string error;
        std::optional<BankPanels> panels = readBankPanels(VELUN_SOURCE_DIR "/data", error);
        ASSERT_TRUE(panels) << error;
        fit_.emplace(*panels, measure_, shaper_);
    }
    FontSet fonts_{FontSet::defaultFiles(FontSet::defaultDirectory())};
    SdlTextMeasure measure_{fonts_};
    FribidiShaper shaper_;
    std::optional<BankFit> fit_;
};

TEST_F(RealFit, LongTextsDoNotFitAndShippedOnesDo) {
    struct Case {
        std::string line;
        std::string fault;  // the start of the first fault; empty: fits
    };
    const std::vector<Case> cases = {
        {"کدام بازی با تاس و مهره.روی تخته انجام می‌شود؟-بیلیارد-شطرنج-دومینو-تخته‌نرد", ""},
        {"کدام شهر بزرگ‌ترین و پرجمعیت‌ترین شهر استان خراسان است؟-الف-ب-ج-د", "the question is too wide"},
        {"کدام شهر بزرگ‌ترین.و پرجمعیت‌ترین شهر.استان خراسان رضوی.در شمال شرق ایران است؟-الف-ب-ج-د",
         "the question takes 5 lines"},
        {"کدام شهر است؟-الف-ب-ج-پایتخت فرهنگی جهان اسلام", "answer 4 is too wide"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> faults = fit_->faultsOf(splitQuestionLine(c.line));
        if (c.fault.empty()) {
            EXPECT_TRUE(faults.empty()) << c.line << ": " << (faults.empty() ? "" : faults[0]);
        } else {
            ASSERT_FALSE(faults.empty()) << c.line;
            EXPECT_EQ(faults[0].rfind(c.fault, 0), 0u) << faults[0];
        }
    }
}

}  // namespace
}  // namespace velun
