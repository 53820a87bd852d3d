#include "bankcheck/bankTemplates.h"

#include <gtest/gtest.h>

namespace velun {
namespace {

TEST(BankTemplates, LargestFrameOfABank) {
    struct Case {
        std::string name;
        std::vector<std::string> questions;
        std::string frame;
        std::vector<int> lines;
    };
    const std::vector<Case> cases = {
        {"CapitalsAndCentresAreOneFrame",
         {"پایتخت ژاپن کدام شهر است؟", "رود کارون از کجا می‌گذرد؟", "مرکز استان گیلان کدام شهر است؟",
          "پایتخت کانادا کدام شهر است؟"},
         "_ کدام شهر است",
         {1, 3, 4}},
        {"NumbersAreBlanks",
         {"حاصل 7 ضرب در 8 چند است؟", "حاصل 6 ضرب در 9 چند است؟", "ریشه دوم 144 چند است؟"},
         "حاصل # ضرب در # چند است",
         {1, 2}},
        {"BlanksOnBothSides",
         {"جنگ جهانی اول.در کدام سال میلادی آغاز شد؟", "دیوار برلین در کدام سال میلادی فرو ریخت؟",
          "شاهنامه را چه کسی سرود؟"},
         "_ در کدام سال میلادی _",
         {1, 2}},
        {"QuestionWordsAloneAreNoFrame", {"بلندترین قله کدام است؟", "زیباترین رود کدام است؟"}, "", {}},
        {"NothingShared", {"شاهنامه را چه کسی سرود؟", "حشرات چند پا دارند؟"}, "", {}},
    };
    for (const Case& c : cases) {
        std::vector<BankQuestion> questions;
        for (size_t i = 0; i < c.questions.size(); ++i) {
            questions.push_back({static_cast<int>(i + 1), c.questions[i]});
        }
        BankTemplate largest = largestTemplate(questions);
        EXPECT_EQ(largest.frame, c.frame) << c.name;
        EXPECT_EQ(largest.lines, c.lines) << c.name;
    }
}

}  // namespace
}  // namespace velun
