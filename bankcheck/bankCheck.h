#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "match/bankLines.h"

namespace velun {

// An error is a plain fault; a warning needs a person's judgement, and stays only with a reason.
enum class FaultLevel { Error, Warning };

// One fault of a bank. line counts from 0 (the heading), as the deck numbers the lines.
struct BankFault {
    int line;
    std::string what;
    FaultLevel level = FaultLevel::Error;
};

// Every fault of one bank, in line order. Errors: wrong field count, blank line, line feed at
// the end, empty field, spaces around a field, two spaces in a row or a space beside the
// non-joiner, Arabic letters or digits in place of Persian ones, a Latin "?", a word of Latin and
// Persian letters at once, invalid UTF-8, carriage returns, directional controls (which show a line
// other than it is stored) and other control characters, empty
// question rows, a question with no "؟", two answers of a line that are one once normalised
// (normalisedText), the same question twice, and a bank with no question. Warnings: a "؟" not at
// the end, a question put negatively ("کدام ... نیست؟"), Persian digits, Latin commas, Latin
// words, an answer of another kind than the others (a number among words), a question row that
// starts with «را», «و» or «که» or ends with «و», and «کدام یک» without the non-joiner. What needs all
// of a bank or all banks at once (question frames, duplicates across banks) is reviewBanks'.
std::vector<BankFault> checkBank(std::string_view text);

}  // namespace velun
