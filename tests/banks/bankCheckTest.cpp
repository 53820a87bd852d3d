#include "bankcheck/bankCheck.h"

#include "bankcheck/bankReview.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>

namespace velun {
namespace {

const std::string kHeading = "دانش عمومی";
const std::string kTokyo = "پایتخت ژاپن کدام شهر است؟-پکن-سئول-بانکوک-توکیو";
const std::string kRome = "پایتخت ایتالیا کدام شهر است؟-میلان-ونیز-ناپل-رم";

std::string joinLines(std::initializer_list<std::string> lines) {
    std::string text;
    bool first = true;
    for (const std::string& line : lines) {
        text += (first ? "" : "\n") + line;
        first = false;
    }
    return text;
}

// count Persian letters with a zero-width non-joiner between each two.
std::string letters(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += i == 0 ? "س" : "\u200Cس";
    }
    return text;
}

struct Expected {
    int line;
    std::string what;
    FaultLevel level = FaultLevel::Error;
};

constexpr FaultLevel kWarning = FaultLevel::Warning;

std::string describe(const std::vector<BankFault>& faults) {
    std::string text;
    for (const BankFault& fault : faults) {
        text += std::to_string(fault.line) + (fault.level == FaultLevel::Error ? " error: " : " warning: ") +
                fault.what + "\n";
    }
    return text;
}

struct FaultCase {
    std::string name;
    std::string text;
    std::vector<Expected> faults;
};

class BankFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(BankFaults, ReportsEveryFaultWithItsLine) {
    const FaultCase& c = GetParam();
    std::vector<BankFault> faults = checkBank(c.text);
    ASSERT_EQ(faults.size(), c.faults.size()) << describe(faults);
    for (size_t i = 0; i < faults.size(); ++i) {
        EXPECT_EQ(faults[i].line, c.faults[i].line) << describe(faults);
        EXPECT_NE(faults[i].what.find(c.faults[i].what), std::string::npos) << describe(faults);
        EXPECT_EQ(faults[i].level, c.faults[i].level) << describe(faults);
    }
}


INSTANTIATE_TEST_SUITE_P(
    Snippets, BankFaults,
    ::testing::Values(
        FaultCase{"Valid", joinLines({kHeading, kTokyo, kRome}), {}},
        FaultCase{"ValidAtTheLimits",
                  joinLines({kHeading, "این پرسش بلند است.در دو سطر جا می‌شود؟-الف-ب-ج-" + letters(22)}),
                  {}},
        FaultCase{"TooFewFields", joinLines({kHeading, "کدام؟-الف-ب-ج", kRome}), {{1, "4 fields, need 5"}}},
        FaultCase{"TooManyFields", joinLines({kHeading, kTokyo, "دمای آب؟-الف-ب-ج-د-ه"}),
                  {{2, "6 fields, need 5"}}},
        FaultCase{"BlankLine", joinLines({kHeading, kTokyo, "", kRome}), {{2, "blank line"}}},
        FaultCase{"SpacesOnlyLine", joinLines({kHeading, kTokyo, "   ", kRome}), {{2, "blank line"}}},
        FaultCase{"LineFeedAtEnd", joinLines({kHeading, kTokyo, ""}), {{2, "line feed at the end"}}},
        FaultCase{"TwoLineFeedsAtEnd", joinLines({kHeading, kTokyo, "", ""}),
                  {{2, "blank line"}, {3, "line feed at the end"}}},
        FaultCase{"EmptyField", joinLines({kHeading, "کدام؟-الف--ج-د"}),
                  {{1, "field 2 is empty"}}},
        FaultCase{"SpacesOnlyField", joinLines({kHeading, "کدام؟-الف-  -ج-د"}), {{1, "field 2 is empty"}}},
        FaultCase{"SpacesAroundField", joinLines({kHeading, "کدام؟ - الف-ب-ج-د"}),
                  {{1, "field 0 has spaces"}, {1, "field 1 has spaces"}}},
        FaultCase{"ArabicYehOnceALine", joinLines({kHeading, "كدام؟-الف-ب-ج-د", "يك؟-ي-ب-ج-د"}),
                  {{1, "Arabic kaf U+0643"}, {2, "Arabic yeh U+064A"}, {2, "Arabic kaf U+0643"}}},
        FaultCase{"ArabicLettersInHeading", joinLines({"بانك", kTokyo}), {{0, "Arabic kaf"}}},
        FaultCase{"AlefMaksuraAndArabicDigits", joinLines({kHeading, "عيسى؟-١-2-3-4"}),
                  {{1, "Arabic yeh"}, {1, "alef maksura"}, {1, "Arabic digit U+0661"}}},
        FaultCase{"InvalidByte", joinLines({kHeading, "کدام؟-الف-\xFF-ج-د"}),
                  {{1, "invalid UTF-8 at byte 18"}}},
        FaultCase{"OverlongSlash", joinLines({kHeading, "کدام؟-\xC0\xAF-ب-ج-د"}), {{1, "invalid UTF-8"}}},
        FaultCase{"Surrogate", joinLines({kHeading, "کدام؟-\xED\xA0\x80-ب-ج-د"}), {{1, "invalid UTF-8"}}},
        FaultCase{"CutSequenceAtEnd", joinLines({kHeading, "کدام؟-الف-ب-ج-د\xD8"}), {{1, "invalid UTF-8"}}},
        FaultCase{"CarriageReturns", "سرخط\r\n" + kTokyo + "\r\n" + kRome,
                  {{0, "carriage return"}, {1, "carriage return"}}},
        FaultCase{"Tab", joinLines({kHeading, "کدام؟-الف\t-ب-ج-د"}),
                  {{1, "control or invisible character U+0009"}}},
        FaultCase{"StrayFullStop", joinLines({kHeading, "کدام است؟.-الف-ب-ج-د", "کدام..شهر؟-الف-ب-ج-د"}),
                  {{1, "empty row"}, {2, "empty row"}}},
        FaultCase{"SameAnswerTwice", joinLines({kHeading, "کدام؟-الف-ب-الف-د"}), {{1, "fields 1 and 3"}}},
        FaultCase{"SameQuestionTwice", joinLines({kHeading, kTokyo, kRome, kTokyo}),
                  {{3, "same question as line 1"}}},
        FaultCase{"LatinQuestionMark", joinLines({kHeading, "کدام شهر?-الف-ب-ج-د"}), {{1, "Latin \"?\""}}},
        FaultCase{"NoQuestionMark", joinLines({kHeading, "کدام شهر است-الف-ب-ج-د"}), {{1, "has no \"؟\""}}},
        FaultCase{"QuestionMarkNotLast", joinLines({kHeading, "کدام شهر است؟ (در سال 1400)-الف-ب-ج-د"}),
                  {{1, "does not end in \"؟\"", kWarning}}},
        FaultCase{"TwoSpaces", joinLines({kHeading, "کدام  شهر است؟-الف-ب-ج-د"}),
                  {{1, "two spaces in a row in the question"}}},
        FaultCase{"SpaceBesideNonJoiner", joinLines({kHeading, "کدام شهر بزرگ \u200Cتر است؟-الف-ب-ج-د"}),
                  {{1, "non-joiner U+200C beside a space"}}},
        FaultCase{"NonJoinerEndsAnAnswer", joinLines({kHeading, "کدام شهر است؟-الف-ب\u200C-ج-د"}),
                  {{1, "the end of answer 2"}}},
        FaultCase{"LatinLetterInAPersianWord", joinLines({kHeading, "کدام شهرo است؟-الف-ب-ج-د"}),
                  {{1, "\"شهرo\" in the question mixes Latin and Persian letters"}}},
        FaultCase{"LatinWord", joinLines({kHeading, "کدام شهر tehran است؟-الف-ب-ج-د"}),
                  {{1, "Latin word \"tehran\" in the question", kWarning}}},
        FaultCase{"LatinSymbolsAndNumberMarksStay",
                  joinLines({kHeading, "pH آب و DNA؟-CO2-H2O2-Au-H2O", "1,000 و 2.5 چند است؟-1/2-3/4-1-12"}), {}},
        FaultCase{"PersianDigit", joinLines({kHeading, "حاصل ۲ و 3 چند است؟-4-5-6-7"}),
                  {{1, "Persian digit U+06F2", kWarning}}},
        FaultCase{"LatinComma", joinLines({kHeading, "تهران, پایتخت کدام کشور است؟-الف-ب-ج-د"}),
                  {{1, "Latin \",\" in the question, write \"،\"", kWarning}}},
        FaultCase{"CorrectAnswerRepeatedOnceSpaced", joinLines({kHeading, "کدام قله؟-علم‌کوه-سبلان-تفتان-علم کوه"}),
                  {{1, "fields 1 and 4 are the same answer, the correct one once spaces"}}},
        FaultCase{"AnswerRepeatedWithVowelMarks", joinLines({kHeading, "کدام کتاب؟-کِتاب-دفتر-کتاب-قلم"}),
                  {{1, "fields 1 and 3 are the same answer once"}}},
        FaultCase{"WordAmongNumbers", joinLines({kHeading, "کوچک‌ترین عدد اول کدام است؟-صفر-1-3-2"}),
                  {{1, "answer 1 is a word among numbers", kWarning}}},
        FaultCase{"NumberAmongWords", joinLines({kHeading, "کدام فصل؟-بهار-تابستان-پاییز-4"}),
                  {{1, "answer 4 is a number among words", kWarning}}},
        FaultCase{"MixedAmongNumbers", joinLines({kHeading, "کدام سال؟-1357-1358-سال 1359-1360"}),
                  {{1, "answer 3 is words with a number among numbers", kWarning}}},
        FaultCase{"KindsHalfAndHalf", joinLines({kHeading, "کدام؟-1-2-الف-ب"}),
                  {{1, "the answers mix numbers and words", kWarning}}},
        FaultCase{"SameQuestionOnceNormalised",
                  joinLines({kHeading, "بزرگ‌ترین شهر کدام است؟-الف-ب-ج-د", "بزرگ ترین شهر کدام است؟-ه-و-ز-ح"}),
                  {{2, "same question as line 1"}}},
        FaultCase{"PutNegatively", joinLines({kHeading, "کدام جانور حشره نیست؟-زنبور-مورچه-پروانه-عنکبوت"}),
                  {{1, "the question is put negatively (\"نیست\")", kWarning}}},
        FaultCase{"DirectionalControls",
                  joinLines({kHeading, "کدام شهر\u202Eاست؟-الف-ب-ج-د", "کدام است؟-الف\u200F-ب-ج-\u2067د",
                             "کدام شد؟-\u200Eالف-ب-ج-د"}),
                  {{1, "directional control U+202E"}, {2, "directional control U+200F"}, {3, "U+200E"}}},
        FaultCase{"CliticsCutFromTheirWord",
                  joinLines({kHeading, "کدام شهر.را پایتخت می‌خوانند؟-الف-ب-ج-د", "نخستین کسی.که به ماه رفت کیست؟-الف-ب-ج-د",
                             "شاعر شاهنامه.و شاگردش کیستند؟-الف-ب-ج-د", "فردوسی و.سعدی اهل کجا بودند؟-الف-ب-ج-د",
                             "کوه و دشت.کدام است؟-الف-ب-ج-د", "رود کارون.رودی است که کجاست؟-الف-ب-ج-د"}),
                  {{1, "a row starts with «را»", kWarning},
                   {2, "a row starts with «که»", kWarning},
                   {3, "a row starts with «و»", kWarning},
                   {4, "a row ends with «و»", kWarning}}},
        FaultCase{"WhichOneWithoutTheNonJoiner",
                  joinLines({kHeading, "کدام یک پرنده است؟-الف-ب-ج-د", "کدام‌یک ماهی است؟-الف-ب-ج-د",
                             "باران را با کدام یکا می‌سنجند؟-الف-ب-ج-د"}),
                  {{1, "write «کدام‌یک» with the non-joiner", kWarning}}},
        FaultCase{"HeadingOnly", kHeading, {{0, "no question lines"}}},
        FaultCase{"Empty", "", {{0, "blank heading"}, {0, "no question lines"}}},
        FaultCase{"SeveralFaults", joinLines({"", kTokyo, "كدام؟-الف-ب", "", kRome + "-اضافه", kTokyo, ""}),
                  {{0, "blank heading"},
                   {2, "Arabic kaf"},
                   {2, "3 fields"},
                   {3, "blank line"},
                   {4, "6 fields"},
                   {5, "same question as line 1"},
                   {6, "line feed at the end"}}}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

std::vector<std::string> asStrings(const std::vector<std::string_view>& views) {
    return {views.begin(), views.end()};
}

using Strings = std::vector<std::string>;

TEST(BankSplit, LinesAreCutAtLineFeedsOnly) {
    EXPECT_EQ(asStrings(splitBankLines("a\nb")), (Strings{"a", "b"}));
    EXPECT_EQ(asStrings(splitBankLines("a\n")), (Strings{"a", ""}));
    EXPECT_EQ(asStrings(splitBankLines("")), (Strings{""}));
    EXPECT_EQ(asStrings(splitBankLines("a\r\nb\rc")), (Strings{"a\r", "b\rc"}));
}

TEST(BankSplit, FieldsAreCutAtEveryHyphenUntrimmed) {
    EXPECT_EQ(asStrings(splitQuestionLine(kTokyo)),
              (Strings{"پایتخت ژاپن کدام شهر است؟", "پکن", "سئول", "بانکوک", "توکیو"}));
    EXPECT_EQ(asStrings(splitQuestionLine("q--a ")), (Strings{"q", "", "a "}));
    EXPECT_EQ(asStrings(splitQuestionLine("q")), (Strings{"q"}));
    EXPECT_EQ(asStrings(splitQuestionLine("-")), (Strings{"", ""}));
}

TEST(BankSplit, QuestionRowsAreCutAtFullStops) {
    EXPECT_EQ(asStrings(splitQuestionRows("یک.دو.سه")), (Strings{"یک", "دو", "سه"}));
    EXPECT_EQ(asStrings(splitQuestionRows("یک دو سه")), (Strings{"یک دو سه"}));
    EXPECT_EQ(asStrings(splitQuestionRows("یک.")), (Strings{"یک", ""}));
}

class BankFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("velun_banks_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string write(const std::string& name, const std::string& text) {
        std::string path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    std::filesystem::path dir_;
};

TEST_F(BankFile, ReportsPathLineAndWhat) {
    std::string path = write("bank.txt", joinLines({kHeading, kTokyo, "", kRome, ""}));
    std::string good = write("good.txt", joinLines({kHeading, "بلندترین قله ایران کدام است؟-سبلان-سهند-تفتان-دماوند"}));
    BankReview review = reviewBanks({path, good}, nullptr);
    EXPECT_EQ(formatReview(review, 10),
              path + ":2: error: blank line\n" + path + ":4: error: line feed at the end of the file\n" +
                  "bank.txt: 2 questions, 2 errors, 0 warnings, largest template 100 % (2 lines: \"پایتخت _ کدام شهر "
                  "است\"), know-nothing player 0 %\n" +
                  "good.txt: 1 question, 0 errors, 0 warnings, largest template none, know-nothing player 100 %\n" +
                  "2 banks, 3 questions: 2 errors, 0 warnings\n");
}

TEST_F(BankFile, UnreadableFileIsOneReport) {
    std::string missing = (dir_ / "missing.txt").string();
    BankReview review = reviewBanks({missing, dir_.string()}, nullptr);
    ASSERT_EQ(review.faults.size(), 2u);
    EXPECT_EQ(formatReview(review, 2), missing + ":0: error: cannot be read\n" + dir_.string() +
                                            ":0: error: cannot be read\nmissing.txt: cannot be read\n" +
                                            dir_.filename().string() + ": cannot be read\n" +
                                            "2 banks, 0 questions: 2 errors, 0 warnings\n");
}

}  // namespace
}  // namespace velun
