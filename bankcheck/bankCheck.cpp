/*
 * Finds the faults in the text of one question bank and returns them in line order. checkBank
 * splits the text into lines and each question line into fields, then hands the pieces to narrower
 * checks of characters, writing, question and answers. These share one LineFaults per line, which
 * drops repeats of a kind, while faults of structure such as a wrong field count go straight into
 * the result list. A fault never stops the check of the remaining lines, so one pass reports them
 * together.
 */
#include "bankcheck/bankCheck.h"

#include <algorithm>
#include <map>
#include <optional>

#include "bankcheck/bankText.h"
#include "platform/Utf8.h"

namespace velun {

namespace {

constexpr char32_t kNonJoiner = 0x200C;

// Strips U+0020 only; tabs, carriage returns and non-joiners stay. The result is a view into the
// caller's bytes: for "  ab " first is 2 and last is 3, which gives the 2 bytes "ab".
std::string_view trimSpaces(std::string_view text) {
    size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

// Writes exactly four digits, from the top one down: 0x200E gives "U+200E". Bits above 0xFFFF
// would be lost, so a check that reports a higher character needs more digits here.
std::string hexCode(char32_t c) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string code = "U+";
    for (int shift = 12; shift >= 0; shift -= 4) {
        code += digits[(c >> shift) & 0xF];
    }
    return code;
}

// Reports each kind of fault once a line.
class LineFaults {
public:
    LineFaults(int line, std::vector<BankFault>& faults) : line_(line), faults_(faults) {}
    // The key is kind, not the message: the first fault of a kind sets the text and level, and
    // later ones on the line are dropped. Two faults that should both show need different kinds.
    void add(const std::string& kind, const std::string& what, FaultLevel level = FaultLevel::Error) {
        if (std::find(kinds_.begin(), kinds_.end(), kind) == kinds_.end()) {
            kinds_.push_back(kind);
            faults_.push_back({line_, what, level});
        }
    }

private:
    int line_;
    // The list of the whole bank, owned by checkBank; it must outlive this object.
    std::vector<BankFault>& faults_;
    std::vector<std::string> kinds_;
};

// Faults about single characters.
void checkCharacters(std::string_view line, LineFaults& faults) {
    size_t pos = 0;
    while (pos < line.size()) {
        // Kept because pos moves on before the fault is written, and the message names the byte
        // where the bad sequence starts.
        size_t at = pos;
        const Utf8Char read = utf8CharAt(line, pos);
        pos += read.size;
        // An invalid read becomes an empty optional, so it takes the first branch and the later
        // ones can dereference c.
        const std::optional<char32_t> c = read.valid ? std::optional(read.value) : std::nullopt;
        if (!c) {
            faults.add("utf8", "invalid UTF-8 at byte " + std::to_string(at));
        } else if ((*c >= 0x202A && *c <= 0x202E) || (*c >= 0x2066 && *c <= 0x2069) || *c == 0x200E || *c == 0x200F) {
            // Shown reordered, so the line reads other than it is stored and compared.
            faults.add("direction", "directional control " + hexCode(*c) + " (the shaper orders the text itself)");
        } else if (*c == '\r') {
            // Has to come before the control range below, which contains U+000D as well and would
            // report it with the vaguer message.
            faults.add("cr", "carriage return (save the bank with line feeds only)");
        } else if (*c < 0x20 || *c == 0x7F || *c == 0xFEFF) {
            // Tabs end up here too, as does a byte order mark (U+FEFF) at the start of the
            // heading.
            faults.add("control", "control or invisible character " + hexCode(*c));
        } else if (*c == 0x064A) {
            faults.add("yeh", "Arabic yeh U+064A, write Persian yeh U+06CC");
        } else if (*c == 0x0643) {
            faults.add("kaf", "Arabic kaf U+0643, write Persian kaf U+06A9");
        } else if (*c == 0x0649) {
            faults.add("maksura", "Arabic alef maksura U+0649, write Persian yeh U+06CC");
        } else if (*c >= 0x0660 && *c <= 0x0669) {
            faults.add("arabicDigit", "Arabic digit " + hexCode(*c) + ", write ASCII digits");
        } else if (*c >= 0x06F0 && *c <= 0x06F9) {
            faults.add("persianDigit", "Persian digit " + hexCode(*c) + ", write ASCII digits (the font draws them Persian)",
                       FaultLevel::Warning);
        } else if (*c == '?') {
            faults.add("latinQuestion", "Latin \"?\", write \"؟\"");
        }
    }
}

// Faults of how a text is spaced and which letters its words use.
void checkWriting(std::string_view text, const std::string& what, LineFaults& faults) {
    // Decoded first so that neighbours are one index apart whatever their length in bytes. The
    // byte count is a sufficient reserve, since a code point takes at least one byte.
    std::vector<char32_t> letters;
    letters.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        letters.push_back(nextCodePoint(text, pos));
    }
    for (size_t i = 0; i < letters.size(); ++i) {
        char32_t c = letters[i];
        // 0 stands for "no neighbour" at either end, which the non-joiner test reads as the edge
        // of the text and the comma test as not a digit.
        char32_t next = i + 1 < letters.size() ? letters[i + 1] : 0;
        char32_t before = i > 0 ? letters[i - 1] : 0;
        if (c == ' ' && next == ' ') {
            faults.add("doubleSpace", "two spaces in a row in " + what);
        }
        // In a pair of non-joiners the first one sees the second as next, so before need not be
        // compared with the non-joiner.
        if (c == kNonJoiner && (before == ' ' || next == ' ' || next == kNonJoiner || before == 0 || next == 0)) {
            faults.add("nonJoiner", "the non-joiner U+200C beside a space, another non-joiner or the end of " + what);
        }
        // A mark between two digits is left alone: "1,000" passes, while "1, 2" is reported
        // because a space follows the comma.
        if ((c == ',' || c == ';') && !(isAnyDigit(before) && isAnyDigit(next))) {
            faults.add("latinComma", std::string("Latin \"") + static_cast<char>(c) + "\" in " + what + ", write \"" +
                                         (c == ',' ? "،" : "؛") + "\"",
                       FaultLevel::Warning);
        }
    }
    // Words: runs between spaces and non-joiners.
    size_t start = 0;
    // Each pass takes the run from start to the next separator. Two separators in a row give an
    // empty run, whose flags all stay false, so nothing is reported for it.
    while (start < letters.size()) {
        size_t end = start;
        bool latin = false, persian = false, digit = false, lower = false;
        int latinLetters = 0;
        while (end < letters.size() && letters[end] != ' ' && letters[end] != kNonJoiner) {
            char32_t c = letters[end];
            latin = latin || isLatinLetter(c);
            latinLetters += isLatinLetter(c) ? 1 : 0;
            lower = lower || (c >= 'a' && c <= 'z');
            persian = persian || isArabicScriptLetter(c);
            digit = digit || isAnyDigit(c);
            ++end;
        }
        // Called only when a fault is found; it encodes the current run back to UTF-8 for the
        // message.
        auto word = [&] {
            std::string text;
            for (size_t i = start; i < end; ++i) {
                appendUtf8(text, letters[i]);
            }
            return text;
        };
        if (latin && persian) {
            faults.add("mixedWord", "\"" + word() + "\" in " + what + " mixes Latin and Persian letters");
        } else if (latin && !digit && lower && latinLetters >= 3) {
            // Symbols (Au, pH, DNA, H2O) stay Latin; a longer word in small letters was meant in Persian.
            faults.add("latinWord", "Latin word \"" + word() + "\" in " + what + ": write it in Persian letters",
                       FaultLevel::Warning);
        }
        start = end + 1;
    }
}

void checkQuestion(std::string_view question, const std::string& normal, LineFaults& faults) {
    std::vector<std::string_view> rows = splitQuestionRows(question);
    for (std::string_view row : rows) {
        // A single empty row is just an empty question, which checkBank already reports as an
        // empty field.
        if (rows.size() > 1 && trimSpaces(row).empty()) {
            faults.add("emptyRow", "empty row in the question (a stray \".\")");
        }
    }
    if (question.empty()) {
        return;
    }
    // "Which is not ..." turns into a double negative under the "opposite" modifier.
    static const std::vector<std::string> negatives = [] {
        std::vector<std::string> words;
        for (const char* w : {"نیست", "نیستند", "نمی", "ندارد", "ندارند", "نبود", "نبوده", "نکرد", "نکرده", "نشد", "نشده",
                              "نخواهد", "نباشد"}) {
            // Put through the same normalisation as the question, since the words are compared
            // byte for byte below.
            words.push_back(normalisedText(w));
        }
        return words;
    }();
    // Walks the space-separated words of the normalised question. Only a whole word matches, so a
    // longer word that merely contains a negative one is not reported.
    for (size_t start = 0; start < normal.size();) {
        size_t end = std::min(normal.find(' ', start), normal.size());
        std::string_view word = std::string_view(normal).substr(start, end - start);
        start = end + 1;
        if (std::find(negatives.begin(), negatives.end(), word) != negatives.end()) {
            faults.add("negative", "the question is put negatively (\"" + std::string(word) +
                                       "\"): the opposite modifier makes it a double negative",
                       FaultLevel::Warning);
        }
    }
    // A row is a drawn line of its own: a clitic cut from the word it leans on reads broken.
    // A clitic in quotes («را») is the subject of the question, not a cut word.
    for (std::string_view row : rows) {
        row = trimSpaces(row);
        for (std::string_view clitic : {"را", "و", "که"}) {
            // The clitic must be the whole row or be followed by a space; otherwise ordinary words
            // that begin with the same letters would be reported.
            if (row.starts_with(clitic) && (row.size() == clitic.size() || row[clitic.size()] == ' ')) {
                faults.add("cliticRow", "a row starts with «" + std::string(clitic) + "», cut from the word before it",
                           FaultLevel::Warning);
            }
        }
        // A row that is only «و» meets the start test as well, but both use the kind "cliticRow",
        // so it is reported once.
        if (row == "و" || row.ends_with(" و")) {
            faults.add("cliticRow", "a row ends with «و», cut from the word after it", FaultLevel::Warning);
        }
    }
    constexpr std::string_view whichOne = "کدام یک";
    // Only the first occurrence is examined; what follows it decides whether it is the phrase or
    // the beginning of a longer word.
    size_t at = question.find(whichOne);
    std::string_view after = at == std::string_view::npos ? "" : question.substr(at + whichOne.size());
    // "کدام یکا" (which unit) is no "which one".
    if (at != std::string_view::npos && (after.empty() || after[0] == ' ' || after[0] == '.' || after.starts_with("؟"))) {
        faults.add("whichOne", "write «کدام‌یک» with the non-joiner", FaultLevel::Warning);
    }
    constexpr std::string_view mark = "؟";
    // A stray "." at the end is an empty row, reported as that.
    question = question.substr(0, question.find_last_not_of(". ") + 1);
    // The last mark counts, so a question with several passes if nothing but spaces follows the
    // final one. A question of only dots and spaces was cut to nothing above (npos + 1 is 0) and
    // counts as having no mark.
    size_t found = question.rfind(mark);
    if (found == std::string_view::npos) {
        // A Latin "?" was already reported by checkCharacters, so a second fault for the same slip
        // is held back.
        if (question.find('?') == std::string_view::npos) {
            faults.add("noMark", "the question has no \"؟\"");
        }
    } else if (trimSpaces(question.substr(found + mark.size())).size() > 0) {
        faults.add("markNotLast", "the question does not end in \"؟\"", FaultLevel::Warning);
    }
}

// Expects the question in field 0, the answers after it and the correct answer last. checkBank
// calls it only when the field count is right, so these positions can be relied on.
void checkAnswers(const std::vector<std::string_view>& fields, LineFaults& faults) {
    const size_t correct = fields.size() - 1;
    // The empty entry at 0 stands in for the question, so compact and fields share their indexes.
    std::vector<std::string> compact{""};
    for (size_t k = 1; k < fields.size(); ++k) {
        compact.push_back(compactText(fields[k]));
    }
    for (size_t k = 2; k < fields.size(); ++k) {
        for (size_t earlier = 1; earlier < k; ++earlier) {
            // Empty answers would all equal one another; they are skipped here because checkBank
            // reports each as an empty field.
            if (compact[k].empty() || compact[earlier] != compact[k]) {
                continue;
            }
            std::string what = "fields " + std::to_string(earlier) + " and " + std::to_string(k) + " are the same answer";
            // Only k can be the correct answer: it is the last field, and earlier is always
            // smaller than k.
            if (k == correct) {
                what += ", the correct one";
            }
            // Tells the reader why two answers that look different in the file count as the same.
            if (trimSpaces(fields[earlier]) != trimSpaces(fields[k])) {
                what += " once spaces, letter forms and digits are normalised";
            }
            // The pair is part of the kind, as in "sameAnswer24" for fields 2 and 4, so several
            // equal pairs on one line are each reported.
            faults.add("sameAnswer" + std::to_string(earlier) + std::to_string(k), what);
        }
    }
    // An answer of another kind than all the others gives itself away.
    std::map<AnswerKind, std::vector<size_t>> byKind;
    for (size_t k = 1; k < fields.size(); ++k) {
        byKind[answerKind(fields[k])].push_back(k);
    }
    if (byKind.size() == 2) {
        // minmax returns references, which stay valid because they point at elements of byKind.
        // Groups of 3 and 1 give the single answer as fewer, and the fault names it; groups of 2
        // and 2 have no odd one out and get the general message.
        auto [fewer, more] = std::minmax(*byKind.begin(), *std::next(byKind.begin()),
                                         [](const auto& a, const auto& b) { return a.second.size() < b.second.size(); });
        if (fewer.second.size() == 1) {
            size_t k = fewer.second[0];
            faults.add("kind", "answer " + std::to_string(k) + " is " + kindName(fewer.first, false) + " among " +
                                   kindName(more.first, true),
                       FaultLevel::Warning);
        } else {
            faults.add("kind", "the answers mix " + std::string(kindName(fewer.first, true)) + " and " +
                                   kindName(more.first, true),
                       FaultLevel::Warning);
        }
    } else if (byKind.size() > 2) {
        faults.add("kind", "the answers mix numbers, words and words with numbers", FaultLevel::Warning);
    }
}

}  // namespace

std::vector<BankFault> checkBank(std::string_view text) {
    std::vector<BankFault> faults;
    std::vector<std::string_view> lines = splitBankLines(text);
    std::map<std::string, int> questionLines;
    int questions = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        int number = static_cast<int>(i);
        std::string_view line = lines[i];
        // A new object for each line, so a kind already reported on one line is reported again on
        // the next.
        LineFaults lineFaults(number, faults);
        // A line holding only a carriage return counts as blank, as empty lines do in a file with
        // CRLF endings.
        bool blank = line.find_first_not_of(" \r") == std::string_view::npos;
        if (i == 0) {
            if (blank) {
                faults.push_back({number, "blank heading"});
            }
            checkCharacters(line, lineFaults);
            continue;
        }
        // Must come before the blank test, or the empty piece after a final line feed would be
        // called a blank line.
        if (line.empty() && i + 1 == lines.size()) {
            faults.push_back({number, "line feed at the end of the file"});
            continue;
        }
        if (blank) {
            faults.push_back({number, "blank line"});
            continue;
        }
        checkCharacters(line, lineFaults);
        std::vector<std::string_view> fields = splitQuestionLine(line);
        // A wrong count does not end the checks: the fields found are still examined, and only
        // checkAnswers is left out, since the place of the correct answer is then unknown.
        if (fields.size() != kBankFieldCount) {
            faults.push_back({number, std::to_string(fields.size()) + " fields, need " +
                                          std::to_string(kBankFieldCount) + " (a \"-\" inside a text?)"});
        }
        for (size_t k = 0; k < fields.size(); ++k) {
            std::string_view trimmed = trimSpaces(fields[k]);
            if (trimmed.empty()) {
                faults.push_back({number, "field " + std::to_string(k) + " is empty"});
            } else if (trimmed.size() != fields[k].size()) {
                faults.push_back({number, "field " + std::to_string(k) + " has spaces at its ends"});
            }
            // Gets the trimmed text, because spaces at the ends were reported just above and would
            // otherwise also count as doubled.
            checkWriting(trimmed, k == 0 ? "the question" : "answer " + std::to_string(k), lineFaults);
        }
        std::string_view question = trimSpaces(fields[0]);
        std::string normal = normalisedText(question);
        checkQuestion(question, normal, lineFaults);
        if (fields.size() == kBankFieldCount) {
            checkAnswers(fields, lineFaults);
        }
        ++questions;
        // normal is not used after this, so its buffer is reused. With the spaces gone, two
        // questions that differ only in spacing get the same key.
        std::string key = std::move(normal);
        std::erase(key, ' ');
        // Without this test, questions that normalise to nothing would be reported as copies of
        // each other.
        if (!key.empty()) {
            auto [earlier, added] = questionLines.emplace(key, number);
            if (!added) {
                faults.push_back({number, "same question as line " + std::to_string(earlier->second)});
            }
        }
    }
    if (questions == 0) {
        faults.push_back({0, "no question lines"});
    }
    std::stable_sort(faults.begin(), faults.end(), [](const BankFault& a, const BankFault& b) { return a.line < b.line; });
    return faults;
}

}  // namespace velun
