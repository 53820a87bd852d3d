#include "bankcheck/bankReview.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace velun {
namespace {

const std::string kHeading = "سرخط";
const std::string kPeak = "بلندترین قله ایران کدام است؟-سبلان-سهند-تفتان-دماوند";

// count questions of three words each that share no word, so no frame either.
std::vector<std::string> distinctQuestions(int count) {
    const std::vector<std::string> letters = {"ب", "پ", "ت", "ج", "چ", "خ", "د", "ر", "ز", "س",
                                              "ش", "ف", "ق", "ک", "گ", "ل", "م", "ن", "ه", "ی"};
    std::vector<std::string> lines;
    int word = 0;
    auto next = [&] {
        std::string w = letters[word % 20] + "ا" + letters[word / 20 % 20];
        ++word;
        return w;
    };
    for (int i = 0; i < count; ++i) {
        std::string first = next(), second = next(), third = next();
        lines.push_back(first + " " + second + " " + third + "؟-الف-ب-ج-د");
    }
    return lines;
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<std::string> kCapitals = {"پایتخت ژاپن کدام شهر است؟-پکن-سئول-بانکوک-توکیو",
                                            "پایتخت ایتالیا کدام شهر است؟-میلان-ونیز-ناپل-رم",
                                            "پایتخت کانادا کدام شهر است؟-تورنتو-مونترال-ونکوور-اتاوا"};

struct Expected {
    size_t bank;
    int line;
    FaultLevel level;
    std::string what;
};

struct ReviewCase {
    std::string name;
    std::vector<std::vector<std::string>> banks;  // the question lines of each bank
    std::vector<Expected> faults;
};

class BankReviews : public ::testing::TestWithParam<ReviewCase> {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("velun_review_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::vector<std::string> write(const std::vector<std::vector<std::string>>& banks) {
        std::vector<std::string> paths;
        for (size_t b = 0; b < banks.size(); ++b) {
            std::string path = (dir_ / (std::string(1, static_cast<char>('a' + b)) + ".txt")).string();
            std::ofstream out(path, std::ios::binary);
            out << kHeading;
            for (const std::string& line : banks[b]) {
                out << "\n" << line;
            }
            paths.push_back(path);
        }
        return paths;
    }

    std::filesystem::path dir_;
};

TEST_P(BankReviews, ReportsFaultsAcrossBanksWithFileAndLine) {
    const ReviewCase& c = GetParam();
    std::vector<std::string> paths = write(c.banks);
    BankReview review = reviewBanks(paths, nullptr);
    std::string all = formatReview(review, 100);
    ASSERT_EQ(review.faults.size(), c.faults.size()) << all;
    for (size_t i = 0; i < c.faults.size(); ++i) {
        EXPECT_EQ(review.faults[i].path, paths[c.faults[i].bank]) << all;
        EXPECT_EQ(review.faults[i].line, c.faults[i].line) << all;
        EXPECT_EQ(review.faults[i].level, c.faults[i].level) << all;
        EXPECT_NE(review.faults[i].what.find(c.faults[i].what), std::string::npos) << all;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, BankReviews,
    ::testing::Values(
        ReviewCase{"Clean", {{kPeak}, {"پایتخت ژاپن کدام شهر است؟-پکن-سئول-بانکوک-توکیو"}}, {}},
        ReviewCase{"EachBankIsCheckedAlone", {{kPeak}, {"", "پایتخت ژاپن کدام شهر است؟-پکن-سئول-بانکوک-توکیو"}},
                   {{1, 1, FaultLevel::Error, "blank line"}}},
        ReviewCase{"SameQuestionInTwoBanks",
                   {{"بزرگ‌ترین شهر کدام است؟-الف-ب-ج-د"}, {kPeak, "بزرگ ترین شهر کدام است؟-ه-و-ز-ح"}},
                   {{1, 2, FaultLevel::Error, "same question as a.txt:1"}}},
        ReviewCase{"NearDuplicateAcrossBanks",
                   {{kPeak}, {"بلندترین قله در ایران کدام است؟-سبلان-سهند-تفتان-دماوند"}},
                   {{1, 1, FaultLevel::Warning, "the same options as a.txt:1, with the same answer"},
                    {1, 1, FaultLevel::Warning, "near duplicate of a.txt:1 (similarity 0.94)"}}},
        ReviewCase{"NearDuplicateWithinABank",
                   {{"پایتخت کشور فرانسه کدام شهر است؟-لیون-نیس-مارسی-پاریس",
                     "کدام شهر پایتخت کشور فرانسه است؟-لیون-نیس-مارسی-پاریس"}},
                   {{0, 2, FaultLevel::Warning, "near duplicate of line 1 (similarity 1.00)"}}},
        ReviewCase{"SameFrameOtherFactIsNoDuplicate",
                   {{"پایتخت ژاپن کدام شهر است؟-پکن-سئول-بانکوک-توکیو"},
                    {"پایتخت ایتالیا کدام شهر است؟-میلان-ونیز-ناپل-رم"}},
                   {}},
        ReviewCase{"FrameOverItsShare", {distinctQuestions(20) + kCapitals},
                   {{0, 21, FaultLevel::Warning,
                     "the frame \"پایتخت _ کدام شهر است\" holds 3 of 23 questions (13 %, at most 10 %): lines 21, 22, "
                     "23"}}},
        ReviewCase{"FrameAtItsShare", {distinctQuestions(18) + std::vector<std::string>{kCapitals[0], kCapitals[1]}}, {}},
        ReviewCase{"SmallBankIsNotJudged", {kCapitals}, {}},
        ReviewCase{"SameOptionsInTwoBanks",
                   {{"«وون» پول کدام کشور است؟-ژاپن-چین-تایلند-کره جنوبی"},
                    {kPeak, "تکواندو ورزش ملی کدام کشور است؟-چین-ژاپن-تایلند-کره‌جنوبی",
                     "سریال «اوشین» ساخت کدام کشور است؟-چین-تایلند-کره جنوبی-ژاپن"}},
                   {{1, 2, FaultLevel::Warning, "the same options as a.txt:1, with the same answer"},
                    {1, 3, FaultLevel::Warning, "the same options as a.txt:1: the two can meet"}}},
        ReviewCase{"SameNumbersInTwoBanksAreNoSiblings",
                   {{"قلب انسان چند حفره دارد؟-2-3-6-4"}, {"هر بازیکن منچ چند مهره دارد؟-2-3-6-4"}}, {}}),
    [](const ::testing::TestParamInfo<ReviewCase>& info) { return info.param.name; });

TEST_F(BankReviews, TheReportIsCappedAndCountsTheRest) {
    std::vector<std::string> paths = write({{"", "", kPeak}, {"", kPeak}});
    BankReview review = reviewBanks(paths, nullptr);
    ASSERT_EQ(review.faults.size(), 4u);
    EXPECT_EQ(review.errors(), 4);
    EXPECT_EQ(review.warnings(), 0);
    std::string text = formatReview(review, 1);
    EXPECT_EQ(text.substr(0, text.find("a.txt: ")),
              paths[0] + ":1: error: blank line\n... and 3 more\n");
    EXPECT_NE(text.find("b.txt: 1 question, 2 errors, 0 warnings"), std::string::npos) << text;
    EXPECT_NE(text.find("2 banks, 2 questions: 4 errors, 0 warnings\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace velun
