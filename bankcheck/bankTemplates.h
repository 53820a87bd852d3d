#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace velun {

// No one question frame may carry more than this share of a bank's questions.
inline constexpr double kMaxTemplateShare = 0.10;
// Below this many questions a bank is too small to judge how its frames spread.
inline constexpr size_t kTemplateBankSize = 20;

// A question of a bank: its line and its text (field 0).
struct BankQuestion {
    int line;
    std::string_view text;
};

// A question frame and the lines that follow it: "_ کدام شهر است" holds both "پایتخت ژاپن کدام
// شهر است؟" and "مرکز استان گیلان کدام شهر است؟".
struct BankTemplate {
    std::string frame;
    std::vector<int> lines;
};

// The frame that most questions of a bank share, and which lines share it; no lines when no two
// questions share a frame.
//
// A frame is what a question keeps of its normalised words when the part that changes from one
// question to the next is blanked: one run of consecutive words replaced by "_" (at the start,
// inside or at the end), or everything before and after a kept run ("_ در کدام سال _"). Every
// number is a blank "#" of its own first, so "حاصل 7 ضرب در 8" and "حاصل 6 ضرب در 9" are one
// frame. What stays must be at least two words (three between two blanks), one of them a
// content word rather than a question or function word, so "_ کدام است" is no frame. Of
// frames shared by equally many lines the longest is given, as the most telling.
BankTemplate largestTemplate(const std::vector<BankQuestion>& questions);

}  // namespace velun
