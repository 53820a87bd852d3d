/*
 * Works out, from the wording of one question line alone, which option would stand out to someone
 * who knows nothing of the subject. cuesOf takes the split fields and sets the four options side
 * by side: as numbers, by letters, by word count, by shared words and by word stems met in the
 * question. The helpers before it give a result only when it is unambiguous, so a tie leaves that
 * cue empty. LineCues then tells which option, or for numbers which rank, a cue names.
 */
#include "bankcheck/bankCues.h"

#include <algorithm>
#include <map>
#include <set>

#include "bankcheck/bankText.h"
#include "platform/Utf8.h"

namespace velun {

namespace {

// Reads ASCII, Persian and Arabic-Indic digits alike, so options written in different digits still
// compare as numbers; -1 marks any other character.
int digitValue(char32_t c) {
    if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
    if (c >= 0x06F0 && c <= 0x06F9) return static_cast<int>(c - 0x06F0);
    if (c >= 0x0660 && c <= 0x0669) return static_cast<int>(c - 0x0660);
    return -1;
}

// An option as one number and the text around it: "12.5 %" is 12.5 and " %", "3/4" is 0.75.
struct NumberOption {
    double value = 0;
    // Built with '#' in the number's place and then normalised; numberRanks compares it between
    // options.
    std::string around;
};

// Walks the characters once, copying plain text to around and reading a run of digits with its
// marks as the number. Gives nothing for an option with no number, with two, or with a zero
// denominator.
std::optional<NumberOption> numberOption(std::string_view option) {
    std::u32string text = decodeUtf8(option);
    std::optional<NumberOption> found;
    std::u32string around;
    for (size_t i = 0; i < text.size();) {
        if (digitValue(text[i]) < 0) {
            around += text[i++];
            continue;
        }
        if (found) {
            return std::nullopt;  // two numbers
        }
        double whole = 0, part = 0, scale = 1, denominator = 0;
        // A separator counts only while the whole part is being read and a digit follows. So
        // "1.5.2" stops at the second point, and the 2 after it makes a second number, which
        // yields nothing; in "12." the point goes to around.
        enum { Whole, Part, Denominator } in = Whole;
        for (; i < text.size(); ++i) {
            char32_t c = text[i];
            int d = digitValue(c);
            bool nextDigit = i + 1 < text.size() && digitValue(text[i + 1]) >= 0;
            if (d >= 0) {
                if (in == Whole) whole = whole * 10 + d;
                // scale shrinks before it is used: for "12.25" the digits add 2 * 0.1 and then 5 *
                // 0.01.
                if (in == Part) part += d * (scale /= 10);
                if (in == Denominator) denominator = denominator * 10 + d;
            } else if ((c == ',' || c == 0x066C) && in == Whole && nextDigit) {
                // a thousands mark
            } else if ((c == '.' || c == 0x066B) && in == Whole && nextDigit) {
                in = Part;
            } else if (c == '/' && in == Whole && nextDigit) {
                in = Denominator;
            } else {
                break;
            }
        }
        double value = whole + part;
        if (in == Denominator) {
            if (denominator == 0) return std::nullopt;
            value = whole / denominator;
        }
        found = NumberOption{value, {}};
        around += U'#';
    }
    if (!found) {
        return std::nullopt;
    }
    found->around = normalisedText(encodeUtf8(around));
    // "منفی 273" reads as below "منفی 100".
    for (const std::string& word : normalisedWords(found->around)) {
        // The word also stays in around, so numberRanks gives no ranks when only some of the
        // options carry it.
        if (word == "منفی") found->value = -found->value;
    }
    return found;
}

// An option's rank is the count of smaller values, so 30, 10, 20, 40 give 2, 0, 1, 3. One option
// that is no single number, or has other text around it, voids the ranks of the whole line.
std::optional<std::vector<int>> numberRanks(const std::vector<std::string_view>& options) {
    std::vector<double> values;
    std::string around;
    for (size_t k = 0; k < options.size(); ++k) {
        std::optional<NumberOption> number = numberOption(options[k]);
        if (!number || (k > 0 && number->around != around)) {
            return std::nullopt;
        }
        around = number->around;
        values.push_back(number->value);
    }
    std::vector<int> ranks(values.size());
    for (size_t k = 0; k < values.size(); ++k) {
        for (size_t other = 0; other < values.size(); ++other) {
            // Values are compared, not spellings: "1/2" and "0.5" are equal and leave the line
            // without ranks.
            if (other != k && values[other] == values[k]) {
                return std::nullopt;
            }
            ranks[k] += values[other] < values[k] ? 1 : 0;
        }
    }
    return ranks;
}

// The one index whose value is strictly above (or below) all others.
std::optional<int> uniqueExtreme(const std::vector<int>& values, bool largest) {
    std::optional<int> best;
    bool tied = false;
    for (size_t k = 0; k < values.size(); ++k) {
        if (!best || (largest ? values[k] > values[*best] : values[k] < values[*best])) {
            best = static_cast<int>(k);
            // A new best drops a tie between lesser values: for the largest, 4, 4, 7 gives index
            // 2, while 5, 9, 9 gives nothing.
            tied = false;
        } else if (values[k] == values[*best]) {
            tied = true;
        }
    }
    return tied ? std::nullopt : best;
}

// The one option whose value differs where all the others agree.
std::optional<int> oddOneOut(const std::vector<int>& values) {
    // Of two differing values each would be the odd one, and a single value has no others to read
    // a common value from.
    if (values.size() < 3) return std::nullopt;
    for (size_t k = 0; k < values.size(); ++k) {
        // Leaves out one index at a time and checks that the rest are equal: 2, 2, 3, 2 gives
        // index 2, while 1, 1, 2, 2 gives nothing.
        bool othersAgree = true;
        std::optional<int> common;
        for (size_t other = 0; other < values.size(); ++other) {
            if (other == k) continue;
            if (common && values[other] != *common) othersAgree = false;
            common = values[other];
        }
        if (othersAgree && values[k] != *common) return static_cast<int>(k);
    }
    return std::nullopt;
}

// Words that must not link a question to an option. They are normalised once, on the first call,
// because wordStem looks up words that are already normalised.
const std::set<std::string>& functionWords() {
    static const std::set<std::string> words = [] {
        std::set<std::string> out;
        for (const char* w : {"کدام", "کدامیک", "یک", "است", "هست", "هستند", "بود", "بودند", "شد", "شده", "شود", "می",
                              "در", "از", "به", "با", "بر", "تا", "که", "را", "و", "یا", "این", "آن", "اين", "چه", "چند",
                              "چندم", "چیست", "کیست", "کجاست", "کجا", "کی", "چرا", "چطور", "نام", "اسم", "دارد", "دارند",
                              "کرد", "کرده", "کند", "کنند", "نیز", "هم", "های", "ها", "ای", "اند", "ترین", "تر", "برای",
                              "او", "آنها", "همه", "هر", "بیشتر", "کمتر", "بین", "میان", "پس", "پیش", "روی", "زیر"}) {
            out.insert(normalisedText(w));
        }
        return out;
    }();
    return words;
}

bool startsWith(const std::u32string& text, const std::u32string& prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// Stems meet when they are equal, or when the shorter has at least four characters and begins the
// longer. Decoding makes that a count of characters; in UTF-8 a Persian letter takes two bytes.
bool stemsMeet(const std::string& a, const std::string& b) {
    if (a == b) return true;
    std::u32string x = decodeUtf8(a), y = decodeUtf8(b);
    if (x.size() > y.size()) std::swap(x, y);
    return x.size() >= 4 && startsWith(y, x);
}

std::vector<std::string> stemsOf(std::string_view text) {
    std::vector<std::string> stems;
    for (const std::string& word : normalisedWords(text)) {
        std::string stem = wordStem(word);
        // wordStem returns an empty string for words that should not match, so they are dropped
        // here.
        if (!stem.empty()) stems.push_back(stem);
    }
    return stems;
}

}  // namespace

const char* cueName(Cue cue) {
    switch (cue) {
    case Cue::NumberRank: return "the answer's place among the sorted numbers";
    case Cue::Longest: return "the uniquely longest option";
    case Cue::Shortest: return "the uniquely shortest option";
    case Cue::OddWordCount: return "the odd one out by word count";
    case Cue::OddSharedWord: return "the odd one out by a word the others share";
    case Cue::QuestionStem: return "the only option sharing a word stem with the question";
    }
    return "";
}

std::optional<int> LineCues::pointed(Cue cue) const {
    switch (cue) {
    // This is a rank, not an option index: ranks 2, 0, 1, 3 give 3, the answer being the largest.
    // The index is in range because cuesOf fills ranks and options from the same list.
    case Cue::NumberRank: return ranks ? std::optional<int>((*ranks)[options - 1]) : std::nullopt;
    case Cue::Longest: return longest;
    case Cue::Shortest: return shortest;
    case Cue::OddWordCount: return oddWordCount;
    case Cue::OddSharedWord: return oddSharedWord;
    case Cue::QuestionStem: return questionStem;
    }
    return std::nullopt;
}

bool LineCues::pointsToAnswer(Cue cue) const {
    // NumberRank is left out because a rank of 3 would pass for option 3. An empty cue never
    // equals a number, so it counts as not pointing.
    return cue != Cue::NumberRank && pointed(cue) == options - 1;
}

int letterCount(std::string_view text) {
    int count = 0;
    for (char32_t c : decodeUtf8(text)) {
        count += c == ' ' || c == 0x200C ? 0 : 1;
    }
    return count;
}

std::string wordStem(const std::string& word) {
    if (functionWords().count(word)) return {};
    std::u32string stem = decodeUtf8(word);
    // Only the first ending that fits is taken off, so «های» must stand before «ی»: «کتابهای»
    // gives «کتاب», not «کتابها». Three characters must remain, which keeps «دفتر» whole.
    for (const char32_t* ending : {U"ترین", U"های", U"ها", U"تر", U"ان", U"ات", U"ی"}) {
        std::u32string e(ending);
        if (stem.size() >= e.size() + 3 && stem.compare(stem.size() - e.size(), e.size(), e) == 0) {
            stem.resize(stem.size() - e.size());
            break;
        }
    }
    if (stem.size() < 3) return {};
    return encodeUtf8(stem);
}

LineCues cuesOf(const std::vector<std::string_view>& fields) {
    LineCues cues;
    if (fields.size() != 5) return cues;
    std::vector<std::string_view> options(fields.begin() + 1, fields.end());
    cues.options = static_cast<int>(options.size());
    cues.ranks = numberRanks(options);

    std::vector<int> letters, wordCounts;
    std::vector<std::vector<std::string>> words;
    for (std::string_view option : options) {
        letters.push_back(letterCount(option));
        words.push_back(normalisedWords(option));
        wordCounts.push_back(static_cast<int>(words.back().size()));
    }
    cues.longest = uniqueExtreme(letters, true);
    cues.shortest = uniqueExtreme(letters, false);
    cues.oddWordCount = oddOneOut(wordCounts);

    // A word in exactly three options leaves the fourth standing out; words pointing different ways
    // give nothing away.
    std::map<std::string, std::set<int>> holders;
    for (size_t k = 0; k < words.size(); ++k) {
        // A set of option indexes, so a word repeated within one option counts once.
        for (const std::string& word : words[k]) holders[word].insert(static_cast<int>(k));
    }
    std::optional<int> odd;
    bool split = false;
    for (const auto& [word, in] : holders) {
        if (in.size() + 1 != options.size()) continue;
        // The word is in all options but one, so the search finds a gap: holders 0, 1, 3 give 2.
        int missing = 0;
        while (in.count(missing)) ++missing;
        if (odd && *odd != missing) split = true;
        if (!odd) cues.sharedWord = word;
        odd = missing;
    }
    if (odd && !split) cues.oddSharedWord = odd;
    // sharedWord was noted before a split could be known, so it is dropped when the cue is not
    // given.
    if (!cues.oddSharedWord) cues.sharedWord.clear();

    // Stems of the question met by one option alone.
    std::vector<std::string> questionStems = stemsOf(fields[0]);
    std::optional<int> only;
    int meeting = 0;
    std::string met;
    for (size_t k = 0; k < options.size(); ++k) {
        for (const std::string& stem : stemsOf(options[k])) {
            auto hit = std::find_if(questionStems.begin(), questionStems.end(),
                                    [&](const std::string& q) { return stemsMeet(q, stem); });
            if (hit != questionStems.end()) {
                ++meeting;
                only = static_cast<int>(k);
                met = stem;
                // One meeting stem is enough; going on would count the same option twice and hide
                // a lone match.
                break;
            }
        }
    }
    if (meeting == 1) {
        cues.questionStem = only;
        cues.stem = met;
    }
    return cues;
}

}  // namespace velun
