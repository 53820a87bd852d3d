#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bankcheck/bankCheck.h"
#include "bankcheck/bankCues.h"

namespace velun {

// How far a bank's answers may follow a shape before the shape wins: each the most a player may score
// on the lines showing the shape by taking the option it points to, or by never taking it (guessing
// among the other three), against chance (one in four; two in four for the middle numbers).
struct GuessLimits {
    int minLines = 10;           // a shape seen on fewer lines of a bank is too rare to judge
    double rank = 0.40;          // the answer at any one place among sorted numbers
    double middleRanks = 0.65;   // the answer neither the smallest nor the largest number
    double longest = 0.32;
    double shortest = 0.32;
    double oddWordCount = 0.40;
    double oddSharedWord = 0.40;
    double questionStem = 0.40;

    double of(Cue cue) const;
};

// The limits of each bank by its file name, and those of a bank not named.
struct GuessLimitTable {
    GuessLimits fallback;
    std::map<std::string, GuessLimits> banks;

    const GuessLimits& of(const std::string& fileName) const;
};

// Reads the table from a JSON file (comments allowed): {"default": {...}, "banks": {"bank0-x.txt":
// {...}}}, each entry naming only the limits it sets; nullopt and why on a bad file.
std::optional<GuessLimitTable> readGuessLimits(const std::string& path, std::string& error);

// Every shape over its limit in one bank (lines as the bank's lines, 0 the heading), as an error
// on the shape's first line naming the shape, its share, chance, the limit and the lines where it
// gives the answer away (or, where shunning it wins, the lines where it points away).
std::vector<BankFault> guessFaults(const std::vector<std::string_view>& lines, const GuessLimits& limits);

// A player who knows nothing of the subject and reads the shapes alone: it takes the only option
// sharing a stem with the question, else the odd one out by a shared word, else by word count,
// else the second largest number, else the longest option, and otherwise guesses among the
// options that are not the uniquely shortest. Its chance of answering the line right.
double knowNothingChance(const LineCues& cues);

// That player's expected share of right answers over the questions of a bank's text.
struct KnowNothingScore {
    int questions = 0;
    double right = 0;  // expected right answers
    double share() const { return questions ? right / questions : 0; }
};
KnowNothingScore knowNothingScore(std::string_view bankText);

}  // namespace velun
