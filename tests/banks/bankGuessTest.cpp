#include "bankcheck/bankGuess.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace velun {
namespace {

using Ranks = std::optional<std::vector<int>>;
// Converts to an empty value of either optional type used in CueCase, so one word serves for
// missing ranks and for a missing option.
constexpr std::nullopt_t no = std::nullopt;

// The cases fill these fields by position, so their order matters. The optional ints are option
// indexes from 0, not counting the question: 3 means the answer itself. Empty means that the cue
// points at no single option.
struct CueCase {
    std::string name;
    std::string line;
    Ranks ranks;
    std::optional<int> longest, shortest, oddWordCount, oddSharedWord, questionStem;
};

class LineShapes : public ::testing::TestWithParam<CueCase> {};

TEST_P(LineShapes, AreReadFromTheOptions) {
    const CueCase& c = GetParam();
    LineCues cues = cuesOf(splitQuestionLine(c.line));
    EXPECT_EQ(cues.ranks, c.ranks);
    EXPECT_EQ(cues.longest, c.longest);
    EXPECT_EQ(cues.shortest, c.shortest);
    EXPECT_EQ(cues.oddWordCount, c.oddWordCount);
    EXPECT_EQ(cues.oddSharedWord, c.oddSharedWord);
    EXPECT_EQ(cues.questionStem, c.questionStem);
}

// Entry i of the ranks is the place of option i in rising order, with 0 for the smallest. For 3/4,
// 0.5, 1/8 and 2.5 the values are 0.75, 0.5, 0.125 and 2.5, which gives 2, 1, 0, 3. The case name
// becomes part of the test name, so it must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Lines, LineShapes,
    ::testing::Values(
        // Numbers are ranked by value, not as text; the letters of "1000" outnumber those of "999".
        CueCase{"Years", "انقلاب مشروطه در کدام سال بود؟-1290-999-1300-1285", Ranks({{2, 0, 3, 1}}), no, 1, no, no, no},
        CueCase{"SameUnitAroundTheNumbers", "وزن آن چقدر است؟-12 کیلوگرم-3 کیلوگرم-40 کیلوگرم-7 کیلوگرم",
                Ranks({{2, 0, 3, 1}}), no, no, no, no, no},
        CueCase{"FractionsAndDecimals", "کدام بزرگ‌تر است؟-3/4-0.5-1/8-2.5", Ranks({{2, 1, 0, 3}}), no, no, no, no,
                no},
        CueCase{"ThousandsMark", "جمعیت چقدر است؟-1,200-900-15,000-2,000", Ranks({{1, 0, 3, 2}}), 2, 1, no, no, no},
        CueCase{"NegativeNumbers", "صفر مطلق چند درجه است؟-منفی 100-منفی 180-منفی 87-منفی 273",
                Ranks({{2, 1, 3, 0}}), no, 2, no, no, no},
        CueCase{"OtherTextAroundTheNumbersIsNoRanking", "کدام قرن؟-قرن 5-سده 6-قرن 7-قرن 8", no, no, no, no, 1, no},
        CueCase{"TiedNumbersAreNoRanking", "چند؟-2-2-3-4", no, no, no, no, no, no},
        CueCase{"TwoNumbersInAnOptionAreNoRanking", "کدام؟-2 و 3-4-5-6", no, 0, no, 0, no, no},
        // Letters count without spaces or non-joiners: "کره جنوبی" is eight letters.
        CueCase{"LongestAndOddWordCount", "وون پول کدام کشور است؟-ژاپن-چین-تایلند-کره جنوبی", no, 3, 1, 3, no, no},
        CueCase{"TiedLengthsHaveNoLongest", "کدام؟-الف-پتث-جچ-حخد", no, no, 2, no, no, no},
        CueCase{"OnlyTheAnswerLacksTheSharedWord", "کدام دریا؟-دریای سیاه-دریای سرخ-دریای شمال-خزر", no, no, 3, 3,
                3, no},
        CueCase{"SharedWordsPointingTwoWaysGiveNothing",
                "کدام؟-رود کارون سرخ-رود زاینده سرخ-رود سفید-سفید سرخ", no, 1, no, no, no, no},
        CueCase{"OnlyTheAnswerEchoesTheQuestion", "کدام ورزش را ورزش باستانی می‌نامند؟-شنا-کشتی-دو-ورزش زورخانه‌ای",
                no, 3, 2, 3, no, 3},
        CueCase{"StemsMeetThroughEndings", "بزرگ‌ترین دریاچه کدام است؟-دریای خزر-تالاب انزلی-کویر لوت-هامون", no,
                1, 3, 3, no, 0},
        CueCase{"TwoOptionsEchoingGiveNothing", "کدام رود بلندتر است؟-رود کارون-رود سفید-زاینده‌رود-اترک", no, 2,
                3, 3, 3, no},
        CueCase{"AnotherFieldCountShowsNothing", "کدام؟-1-2-3", no, no, no, no, no, no}),
    [](const ::testing::TestParamInfo<CueCase>& info) { return info.param.name; });

// A bank of count copies of a line with its options turned so the answer takes each place in turn
// (balanced) or always stays last.
std::vector<std::string> bankOf(const std::vector<std::string>& lines) {
    std::vector<std::string> bank = {"سرخط"};
    bank.insert(bank.end(), lines.begin(), lines.end());
    return bank;
}

std::vector<std::string_view> views(const std::vector<std::string>& lines) {
    // The views borrow the strings of the argument, which must outlive them. A temporary bank
    // works only when the views are used up within the same full expression, as in
    // guessFaults(views(bankOf(...)), limits).
    return {lines.begin(), lines.end()};
}

// Numbers whose answer is rank, each line its own numbers.
std::vector<std::string> numberLines(int count, int rank, int first = 0) {
    // The four values rise by ten, so rank is the index of the answer among them: 0 is the
    // smallest, 3 the largest. With i = 0 and rank 2 the options are 10, 20, 40 and then 30, the
    // answer. A different first keeps batches that are joined into one bank from repeating lines.
    std::vector<std::string> lines;
    for (int i = first; i < first + count; ++i) {
        std::vector<int> values = {10 + i, 20 + i, 30 + i, 40 + i};
        std::string line = "چند؟";
        for (int k = 0; k < 4; ++k) {
            if (k != rank) line += "-" + std::to_string(values[k]);
        }
        lines.push_back(line + "-" + std::to_string(values[rank]));
    }
    return lines;
}

// The left side is taken by value, so appending to it leaves the caller's vector as it was and
// calls can be chained.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(BankShapes, AShapeOverItsLimitFailsTheBankNamingItsLines) {
    GuessLimits limits;
    limits.minLines = 4;
    // Six lines of numbers, the answer the second largest in four: 67 % against a limit of 40 %, and
    // the middle in five.
    std::vector<std::string> lines =
        bankOf(numberLines(4, 2) + numberLines(1, 1, 10) + numberLines(1, 3, 20));
    std::vector<BankFault> faults = guessFaults(views(lines), limits);
    // Stops the test on a wrong count, because the lines below index both faults.
    ASSERT_EQ(faults.size(), 2u);
    EXPECT_EQ(faults[0].line, 1);
    EXPECT_EQ(faults[0].level, FaultLevel::Error);
    EXPECT_EQ(faults[0].what, "shape: the answer is the second largest of the numbers in 66.7 % of 6 lines of numbers "
                              "(chance 25 %, limit 40 %): lines 1, 2, 3, 4");
    EXPECT_EQ(faults[1].what, "shape: the answer is neither the smallest nor the largest number in 83.3 % of 6 lines "
                              "of numbers (chance 50 %, limit 65 %): lines 1, 2, 3, 4, 5");

    // The longest option is the answer in two lines of three.
    lines = bankOf({"کدام؟-الف-ب-ج-دریاچه", "کدام؟-الف-ب-ج-دریاچه‌ها", "کدام؟-الف-ب-دریاچه-ج"});
    // The next banks have three lines each, so the count needed for judging has to drop to three.
    limits.minLines = 3;
    faults = guessFaults(views(lines), limits);
    ASSERT_EQ(faults.size(), 1u) << faults[0].what;
    EXPECT_EQ(faults[0].line, 1);
    EXPECT_EQ(faults[0].what, "shape: the uniquely longest option is the answer in 66.7 % of 3 lines (chance 25 %, "
                              "limit 32 %): lines 1, 2");

    // Never the answer: shunning it wins a third of the lines, over the limit as well.
    lines = bankOf({"کدام؟-الف-ب-دریاچه-ج", "کدام؟-دریاچه-الف-ب-ج", "کدام؟-الف-دریاچه-ب-ج"});
    faults = guessFaults(views(lines), limits);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].what, "shape: the uniquely longest option is the answer in only 0 % of 3 lines, so never "
                              "taking it wins 33.3 % (chance 25 %, limit 32 %): lines 1, 2, 3");
}

TEST(BankShapes, BalancedOrRareShapesPass) {
    GuessLimits limits;
    limits.minLines = 8;
    // Every place once in each four lines.
    std::vector<std::string> balanced = bankOf(numberLines(3, 0) + numberLines(3, 1, 10) + numberLines(3, 2, 20) +
                                               numberLines(3, 3, 30));
    // Each rank is the answer in 3 of 12 lines, 25 %, and the two middle ranks together in 6 of
    // 12, 50 %. Both stay under their limits of 40 % and 65 %.
    EXPECT_TRUE(guessFaults(views(balanced), limits).empty());
    // Seven lines give the answer away, one under the count judged.
    EXPECT_TRUE(guessFaults(views(bankOf(numberLines(7, 2))), limits).empty());
    // The same seven lines now meet the count exactly and do fail, which shows that only minLines
    // kept them from being judged before.
    limits.minLines = 7;
    EXPECT_FALSE(guessFaults(views(bankOf(numberLines(7, 2))), limits).empty());
}

// The chance is the probability that the guesser takes the last option: 1 when the cue used points
// at it, 0 when that cue leads elsewhere, and a fraction when several options remain.
struct ChanceCase {
    std::string name;
    std::string line;
    double chance;
};

class KnowNothing : public ::testing::TestWithParam<ChanceCase> {};

TEST_P(KnowNothing, ReadsTheShapesInItsOrder) {
    EXPECT_DOUBLE_EQ(knowNothingChance(cuesOf(splitQuestionLine(GetParam().line))), GetParam().chance);
}

// The answer of 10, 40, 20, 30 is the second largest, which the guesser takes, so the chance is 1.
// When only the shortest option stands out, it is ruled out and three remain: 1/3 if the answer is
// among them, 0 if the answer is the shortest. The "Longest" line also has a unique shortest
// option but still gives 1, so the longest is looked at first. Four options of equal length leave
// 1/4.
INSTANTIATE_TEST_SUITE_P(
    Lines, KnowNothing,
    ::testing::Values(
        ChanceCase{"EchoOfTheQuestionFirst", "کدام ورزش را ورزش باستانی می‌نامند؟-شنا-کشتی-دو-ورزش زورخانه‌ای", 1},
        ChanceCase{"OddOneOutByASharedWord", "کدام دریا؟-دریای سیاه-دریای سرخ-دریای شمال-خزر", 1},
        ChanceCase{"OddOneOutPointingElsewhere", "کدام دریا؟-خزر-دریای سرخ-دریای شمال-دریای سیاه", 0},
        ChanceCase{"SecondLargestNumber", "چند؟-10-40-20-30", 1},
        ChanceCase{"NumberElsewhere", "چند؟-20-40-30-10", 0},
        ChanceCase{"Longest", "کدام؟-الف-بب-ججج-دددد", 1},
        ChanceCase{"GuessAmongAllButTheShortest", "کدام؟-الف-ب-پتث-جچح", 1.0 / 3},
        ChanceCase{"ShortestIsNeverTaken", "کدام؟-الف-پتث-جچح-د", 0},
        ChanceCase{"NoShapeIsChance", "کدام؟-الف-بپت-جچح-دذر", 0.25}),
    [](const ::testing::TestParamInfo<ChanceCase>& info) { return info.param.name; });

TEST(KnowNothing, ScoresABankByItsQuestions) {
    KnowNothingScore score = knowNothingScore("سرخط\nچند؟-10-40-20-30\nکدام؟-الف-بپت-جچح-دذر\nکدام؟-1-2");
    EXPECT_EQ(score.questions, 2);
    EXPECT_DOUBLE_EQ(score.share(), 1.25 / 2);
}

class GuessLimitFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time from writing to each
        // other's file.
        path_ = std::filesystem::temp_directory_path() / ("velun_limits_" + std::to_string(getpid()) + ".json");
    }
    void TearDown() override { std::filesystem::remove(path_); }
    std::optional<GuessLimitTable> read(const std::string& text, std::string& error) {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before it is read. Opening it also truncates, so each call replaces the text of
        // the one before.
        std::ofstream(path_) << text;
        return readGuessLimits(path_.string(), error);
    }
    std::filesystem::path path_;
};

TEST_F(GuessLimitFiles, ABankTakesTheDefaultsItDoesNotSet) {
    std::string error;
    // Values are looked up in three layers: the bank's own entry, the file's "default" entry, then
    // the built-in GuessLimits. So b.txt has its own rank but the file's longest and minLines,
    // while the rank of other.txt is set nowhere in the file and stays built in. The text also
    // opens with a comment line, which the reader must accept.
    std::optional<GuessLimitTable> table =
        read("// limits\n{\"default\": {\"longest\": 0.3, \"minLines\": 5}, \"banks\": {\"b.txt\": {\"rank\": 0.5}}}",
             error);
    ASSERT_TRUE(table) << error;
    EXPECT_DOUBLE_EQ(table->of("b.txt").rank, 0.5);
    EXPECT_DOUBLE_EQ(table->of("b.txt").longest, 0.3);
    EXPECT_EQ(table->of("b.txt").minLines, 5);
    EXPECT_DOUBLE_EQ(table->of("other.txt").rank, GuessLimits{}.rank);
}

TEST_F(GuessLimitFiles, ABadFileSaysWhatIsWrong) {
    struct Bad {
        std::string text, error;
    };
    // Each error is only a part of the message to look for, so the wording around it may change.
    // What has to stay is the name of the offending key, with its path where the case gives one.
    for (const Bad& bad : {Bad{"{\"default\": {\"longest\": 1.5}}", "default.longest is not a share from 0 to 1"},
                           Bad{"{\"default\": {\"longets\": 0.3}}", "unknown limit \"longets\""},
                           Bad{"{\"banks\": {\"a.txt\": {\"minLines\": 0}}}", "banks.a.txt.minLines"},
                           Bad{"{\"limits\": {}}", "unknown key \"limits\""},
                           Bad{"[1]", "not an object"},
                           Bad{"{\"banks\": 3}", "banks is not an object"},
                           Bad{"{", "parse error"}}) {
        std::string error;
        EXPECT_FALSE(read(bad.text, error)) << bad.text;
        EXPECT_NE(error.find(bad.error), std::string::npos) << bad.text << ": " << error;
    }
}

TEST(ShippedGuessLimits, NameEveryBank) {
    std::string error;
    std::optional<GuessLimitTable> table = readGuessLimits(VELUN_SOURCE_DIR "/data/checks/banks.json", error);
    ASSERT_TRUE(table) << error;
    // A file added to data/banks fails here until banks.json has an entry under its exact file
    // name.
    for (const auto& entry : std::filesystem::directory_iterator(VELUN_SOURCE_DIR "/data/banks")) {
        EXPECT_TRUE(table->banks.contains(entry.path().filename().string())) << entry.path();
    }
}

}  // namespace
}  // namespace velun
