#include "bankcheck/bankText.h"

#include <gtest/gtest.h>

namespace velun {
namespace {

TEST(BankText, NormalisedTextFoldsWhatReadsTheSame) {
    struct Case {
        std::string text, normal;
    };
    const std::vector<Case> cases = {
        {"علي", "علی"},                        // Arabic yeh
        {"عیسى", "عیسی"},                      // alef maksura
        {"كتاب", "کتاب"},                      // Arabic kaf
        {"کِتابْ", "کتاب"},                     // vowel marks
        {"مـــدرســه", "مدرسه"},                // tatweel
        {"مدرسة", "مدرسه"},                    // teh marbuta
        {"خانۀ ما", "خانه ما"},                // heh with yeh above
        {"آب أب إب", "اب اب اب"},              // alef forms
        {"مؤمن", "مومن"},                      // waw with hamza
        {"می‌شود", "می شود"},                  // non-joiner as a word break
        {"  دو   فاصله  ", "دو فاصله"},          // spaces collapsed and trimmed
        {"۱۲۳٤٥٦ 789", "123456 789"},           // Persian and Arabic-Indic digits
        {"کدام است؟", "کدام است"},              // question marks
        {"«گاو»، (فیلم)!", "گاو فیلم"},          // punctuation
        {"DNA و pH", "dna و ph"},               // Latin in lower case
        {"3/4 و 1.5 و ۱٫۵ و 1,000", "3/4 و 1.5 و 1.5 و 1,000"},  // number marks between digits stay
        {"پایان. سطر", "پایان سطر"},            // a full stop between words is a break
        {"\xFF" "بد", "بد"},                     // an invalid byte is dropped
    };
    for (const Case& c : cases) {
        EXPECT_EQ(normalisedText(c.text), c.normal) << c.text;
    }
}

TEST(BankText, CompactTextMakesOneAnswerOfSpacedForms) {
    EXPECT_EQ(compactText("علم‌کوه"), compactText("علم کوه"));
    EXPECT_EQ(compactText("علمکوه"), compactText("علم کوه"));
    EXPECT_NE(compactText("3/4"), compactText("34"));
    EXPECT_EQ(normalisedWords("می‌شود، کتاب؟"), (std::vector<std::string>{"می", "شود", "کتاب"}));
}

TEST(BankText, AnswerKinds) {
    struct Case {
        std::string answer;
        AnswerKind kind;
    };
    const std::vector<Case> cases = {
        {"1368", AnswerKind::Number},    {"۱۳۶۸", AnswerKind::Number},   {"3/4", AnswerKind::Number},
        {"12.5 %", AnswerKind::Number},  {"صفر", AnswerKind::Word},      {"بهرام بیضایی", AnswerKind::Word},
        {"H2O", AnswerKind::Word},       {"ویتامین B12", AnswerKind::Word}, {"قرن 19", AnswerKind::Mixed},
        {"5 کیلوگرم", AnswerKind::Mixed},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(answerKind(c.answer), c.kind) << c.answer;
    }
}

}  // namespace
}  // namespace velun
