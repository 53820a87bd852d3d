#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace velun {

bool isArabicScriptLetter(char32_t c);
bool isLatinLetter(char32_t c);
// ASCII, Persian (U+06F0) and Arabic-Indic (U+0660) digits.
bool isAnyDigit(char32_t c);

// A text as compared for sameness: Arabic letter forms folded to the Persian ones (ي ى ئ to ی,
// ك to ک, ة ۀ to ه, أ إ آ to ا, ؤ to و), every digit to ASCII, vowel marks, tatweel and
// direction marks dropped, Latin in lower case, punctuation and the non-joiner as spaces, runs
// of spaces as one, no space at the ends. Invalid bytes are dropped.
std::string normalisedText(std::string_view text);
// normalisedText with no spaces at all: "علم‌کوه", "علم کوه" and "علمکوه" are one answer.
std::string compactText(std::string_view text);
// The words of normalisedText.
std::vector<std::string> normalisedWords(std::string_view text);

// What an answer is, for telling one that stands out from the others: digits with number
// marks only ("1368", "3/4", "12.5 %"), letters only, or both ("قرن 19").
enum class AnswerKind { Number, Word, Mixed };
AnswerKind answerKind(std::string_view answer);
const char* kindName(AnswerKind kind, bool plural);

}  // namespace velun
