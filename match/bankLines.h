#pragma once
#include <string_view>
#include <vector>

namespace velun {

// A question bank is UTF-8 text cut into lines at line feeds only. Line 0 is a heading and is
// never asked; every other line is a question and its four answers separated by "-", the
// correct answer last. There is no escape, so no text may hold a "-".
inline constexpr int kBankFieldCount = 5;

// The lines of a bank: "a\nb" gives "a", "b"; "a\n" gives "a", ""; "" gives one empty line.
// A carriage return stays where it is. The views point into text.
std::vector<std::string_view> splitBankLines(std::string_view text);

// The fields of a question line, cut at every "-", untrimmed: field 0 the question, the last
// field the correct answer. A line with no "-" is one field. The views point into line.
std::vector<std::string_view> splitQuestionLine(std::string_view line);

// The rows of a question text, cut at every ".": "a.b" gives "a", "b"; "a." gives "a", "".
std::vector<std::string_view> splitQuestionRows(std::string_view question);

}  // namespace velun
