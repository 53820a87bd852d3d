#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velun {

// The shapes that can give a question's answer away to a player who knows nothing of the subject.
enum class Cue {
    NumberRank,     // the options are one number each; the answer's place among them, smallest first
    Longest,        // one option has more letters than every other
    Shortest,       // one option has fewer letters than every other
    OddWordCount,   // three options have one word count, the fourth another
    OddSharedWord,  // three options share a word the fourth lacks
    QuestionStem,   // one option alone shares a word stem with the question
};
inline constexpr int kCueCount = 6;
const char* cueName(Cue cue);

// What one question line shows of those shapes. Options are numbered 0 to 3 in line order, so the
// answer is option 3. A cue that the line does not show is empty.
struct LineCues {
    int options = 0;
    // The place of each option among the sorted numbers (0 the smallest), when every option is one
    // distinct number and what is written around the numbers is the same in all of them.
    std::optional<std::vector<int>> ranks;
    std::optional<int> longest, shortest, oddWordCount, oddSharedWord, questionStem;
    std::string sharedWord, stem;  // the word the odd option lacks; the stem it shares with the question

    // The option a cue points to: for NumberRank the answer's place, otherwise the option.
    std::optional<int> pointed(Cue cue) const;
    // Whether the cue, where the line shows it, points to the answer.
    bool pointsToAnswer(Cue cue) const;
};

// The cues of a line's fields (the question, then the options, the answer last); a line of another
// field count shows none.
LineCues cuesOf(const std::vector<std::string_view>& fields);

// Letters of an option as a reader weighs its length: spaces and non-joiners do not count.
int letterCount(std::string_view text);

// The stem of a normalised word for matching a question to its options: the plural, comparative and
// joining endings taken off; empty for a function word or a stem under three letters.
std::string wordStem(const std::string& word);

}  // namespace velun
