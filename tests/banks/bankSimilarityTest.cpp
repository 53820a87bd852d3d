#include "bankcheck/bankSimilarity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>

namespace velun {
namespace {

TEST(BankSimilarity, NearDuplicatesScoreHighAndOtherQuestionsLow) {
    struct Case {
        std::string a, b;
        bool near;
    };
    const std::vector<Case> cases = {
        // One word more, a letter form, a non-joiner: the same question.
        {"بلندترین قله ایران کدام است؟ دماوند", "بلندترین قله در ایران کدام است؟ دماوند", true},
        {"كدام شاعر شاهنامه را سروده است؟ فردوسی", "کدام شاعر شاهنامه را سروده؟ فردوسی", true},
        // Word order does not count.
        {"پایتخت کشور فرانسه کدام شهر است؟ پاریس", "کدام شهر پایتخت کشور فرانسه است؟ پاریس", true},
        // Same frame, another fact.
        {"پایتخت ژاپن کدام شهر است؟ توکیو", "پایتخت ایتالیا کدام شهر است؟ رم", false},
        {"حاصل 7 ضرب در 8 چند است؟ 56", "حاصل 6 ضرب در 9 چند است؟ 54", false},
        {"بلندترین قله ایران کدام است؟ دماوند", "بزرگ‌ترین دریاچه جهان کدام است؟ خزر", false},
    };
    for (const Case& c : cases) {
        double s = textSimilarity(c.a, c.b);
        EXPECT_EQ(s >= kNearDuplicateSimilarity, c.near) << c.a << " / " << c.b << ": " << s;
        EXPECT_DOUBLE_EQ(s, textSimilarity(c.b, c.a));
    }
    EXPECT_DOUBLE_EQ(textSimilarity("کتاب", "کتاب"), 1.0);
}

// The prefix filter may only skip pairs below the threshold: it finds exactly what comparing
// every pair finds, on texts made to share many trigrams.
TEST(BankSimilarity, PairsAreThoseOfComparingEveryPair) {
    const std::vector<std::string> words = {"کتاب", "دفتر", "قلم", "مداد", "کاغذ", "میز", "صندلی", "پنجره", "در", "دیوار"};
    std::mt19937 random(5);
    std::vector<std::string> texts;
    for (int i = 0; i < 200; ++i) {
        std::string text;
        int count = std::uniform_int_distribution<int>(1, 5)(random);
        for (int w = 0; w < count; ++w) {
            text += words[std::uniform_int_distribution<size_t>(0, words.size() - 1)(random)] + " ";
        }
        texts.push_back(text);
    }
    std::vector<SimilarPair> all;
    for (size_t second = 0; second < texts.size(); ++second) {
        for (size_t first = 0; first < second; ++first) {
            all.push_back({first, second, textSimilarity(texts[first], texts[second])});
        }
    }
    for (double threshold : {0.5, 0.7, 0.9}) {
        std::vector<SimilarPair> found = similarPairs(texts, threshold);
        std::vector<SimilarPair> every;
        std::copy_if(all.begin(), all.end(), std::back_inserter(every),
                     [&](const SimilarPair& p) { return p.similarity >= threshold; });
        ASSERT_FALSE(every.empty()) << threshold;
        ASSERT_EQ(found.size(), every.size()) << threshold;
        for (size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].first, every[i].first);
            EXPECT_EQ(found[i].second, every[i].second);
            EXPECT_DOUBLE_EQ(found[i].similarity, every[i].similarity);
        }
    }
}

}  // namespace
}  // namespace velun
