#include "bankcheck/bankGuess.h"

#include "platform/InputFile.h"
#include "platform/Json.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <cmath>

namespace velun {

namespace {

// Whole percents where they are whole, else one decimal: "30 %" and "30.3 %" are told apart.
std::string percent(double share) {
    long tenths = std::lround(share * 1000);
    std::string text = std::to_string(tenths / 10);
    if (tenths % 10) text += "." + std::to_string(tenths % 10);
    return text + " %";
}

std::string lineList(const std::vector<int>& lines) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        out += (i == 0 ? "" : ", ") + std::to_string(lines[i]);
    }
    return out;
}

// Ranks count from 0 at the smallest; the range test keeps any other rank from indexing past the
// table.
const char* rankName(int rank, int options) {
    static constexpr std::array<const char*, 4> names = {"the smallest", "the second smallest", "the second largest",
                                                         "the largest"};
    return options == 4 && rank >= 0 && rank < 4 ? names[rank] : "one place";
}

// Overwrites only the limits the entry names, so what the caller put into limits stays for the
// rest. On a bad entry it stops with limits partly changed, so callers must drop them when it
// returns false.
bool readLimits(const Json& entry, GuessLimits& limits, const std::string& where, std::string& error) {
    if (!entry.is_object()) {
        error = where + " is not an object";
        return false;
    }
    for (const auto& [key, value] : entry.items()) {
        // A count of lines, not a share, so it is checked apart. At least 1 is needed: guessFaults
        // divides by the number of lines and takes the first one once this minimum is met.
        if (key == "minLines") {
            if (!value.is_number_integer() || value.get<int>() < 1) {
                error = where + ".minLines is not a whole number above 0";
                return false;
            }
            limits.minLines = value.get<int>();
            continue;
        }
        double* field = key == "rank"            ? &limits.rank
                        : key == "middleRanks"   ? &limits.middleRanks
                        : key == "longest"       ? &limits.longest
                        : key == "shortest"      ? &limits.shortest
                        : key == "oddWordCount"  ? &limits.oddWordCount
                        : key == "oddSharedWord" ? &limits.oddSharedWord
                        : key == "questionStem"  ? &limits.questionStem
                                                 : nullptr;
        // A misspelt limit is refused, as skipping it would leave the default in force unnoticed.
        if (!field) {
            error = where + " has an unknown limit \"" + key + "\"";
            return false;
        }
        if (!value.is_number() || value.get<double>() < 0 || value.get<double>() > 1) {
            error = where + "." + key + " is not a share from 0 to 1";
            return false;
        }
        *field = value.get<double>();
    }
    return true;
}

}  // namespace

double GuessLimits::of(Cue cue) const {
    switch (cue) {
    case Cue::NumberRank: return rank;
    case Cue::Longest: return longest;
    case Cue::Shortest: return shortest;
    case Cue::OddWordCount: return oddWordCount;
    case Cue::OddSharedWord: return oddSharedWord;
    case Cue::QuestionStem: return questionStem;
    }
    // Reached only by a value that is no listed cue: no share is greater than 1, so it raises no
    // fault. middleRanks belongs to no cue and is read directly by guessFaults.
    return 1;
}

const GuessLimits& GuessLimitTable::of(const std::string& fileName) const {
    auto found = banks.find(fileName);
    return found == banks.end() ? fallback : found->second;
}

std::optional<GuessLimitTable> readGuessLimits(const std::string& path, std::string& error) {
    std::string text;
    if (!readInputFile(path, 1 << 20, text, error)) {
        return std::nullopt;
    }
    Json json;
    if (!parseJson(text, json, error, true)) {
        error = path + ": " + error;
        return std::nullopt;
    }
    GuessLimitTable table;
    if (!json.is_object()) {
        error = path + ": not an object";
        return std::nullopt;
    }
    for (const auto& [key, value] : json.items()) {
        if (key != "default" && key != "banks") {
            error = path + ": unknown key \"" + key + "\"";
            return std::nullopt;
        }
    }
    // Read before the banks wherever it stands in the file, since each bank starts from a copy of
    // it. Without it the fallback keeps the values set in GuessLimits.
    if (json.contains("default") && !readLimits(json["default"], table.fallback, path + ": default", error)) {
        return std::nullopt;
    }
    if (json.contains("banks")) {
        if (!json["banks"].is_object()) {
            error = path + ": banks is not an object";
            return std::nullopt;
        }
        for (const auto& [name, entry] : json["banks"].items()) {
            GuessLimits limits = table.fallback;
            if (!readLimits(entry, limits, path + ": banks." + name, error)) {
                return std::nullopt;
            }
            table.banks[name] = limits;
        }
    }
    return table;
}

// Works in two passes: the first files line numbers under the cues they show, the second compares
// the counts with the limits. A cue can fail by being the answer too often, or so seldom that
// avoiding it pays.
std::vector<BankFault> guessFaults(const std::vector<std::string_view>& lines, const GuessLimits& limits) {
    std::vector<BankFault> faults;
    struct Seen {
        std::vector<int> lines, giving;  // every line showing the shape; those where it points to the answer
    };
    std::array<Seen, kCueCount> seen;
    std::array<std::vector<int>, 4> byRank;
    std::vector<int> middle;
    for (size_t i = 1; i < lines.size(); ++i) {
        LineCues cues = cuesOf(splitQuestionLine(lines[i]));
        int number = static_cast<int>(i);
        for (int c = 0; c < kCueCount; ++c) {
            Cue cue = static_cast<Cue>(c);
            // Shares are taken over the lines where the cue singles out an option, not over the
            // whole bank.
            if (!cues.pointed(cue)) continue;
            seen[c].lines.push_back(number);
            if (cues.pointsToAnswer(cue)) seen[c].giving.push_back(number);
        }
        if (cues.ranks && cues.options == 4) {
            // The answer is the last option, so its rank is the last one. With four options the
            // ranks run from 0 to 3, and 1 and 2 are the middle.
            int rank = cues.ranks->back();
            byRank[rank].push_back(number);
            if (rank == 1 || rank == 2) middle.push_back(number);
        }
    }
    for (int c = 0; c < kCueCount; ++c) {
        Cue cue = static_cast<Cue>(c);
        const Seen& s = seen[c];
        if (static_cast<int>(s.lines.size()) < limits.minLines) continue;
        if (cue == Cue::NumberRank) {
            const double n = static_cast<double>(s.lines.size());
            for (int rank = 0; rank < 4; ++rank) {
                double share = byRank[rank].size() / n;
                // Never taking this rank leaves a guess among three. A share of 5 % gives 0.95 / 3
                // = 31.7 %, a fault under a limit of 0.30. The result peaks at 1/3 when the share
                // is 0, so a limit of 0.40 never trips it.
                if ((1 - share) / 3 > limits.rank) {
                    faults.push_back({s.lines.front(), std::string("shape: the answer is ") + rankName(rank, 4) +
                                                           " of the numbers in only " + percent(share) + " of " +
                                                           std::to_string(s.lines.size()) +
                                                           " lines of numbers, so never taking it wins " +
                                                           percent((1 - share) / 3) + " (chance 25 %, limit " +
                                                           percent(limits.rank) + ")"});
                }
                if (share > limits.rank) {
                    faults.push_back({byRank[rank].front(),
                                      std::string("shape: the answer is ") + rankName(rank, 4) + " of the numbers in " +
                                          percent(share) + " of " + std::to_string(s.lines.size()) +
                                          " lines of numbers (chance 25 %, limit " + percent(limits.rank) +
                                          "): lines " + lineList(byRank[rank])});
                }
            }
            double share = middle.size() / n;
            if (share > limits.middleRanks && !middle.empty()) {
                faults.push_back({middle.front(), "shape: the answer is neither the smallest nor the largest number in " +
                                                      percent(share) + " of " + std::to_string(s.lines.size()) +
                                                      " lines of numbers (chance 50 %, limit " +
                                                      percent(limits.middleRanks) + "): lines " + lineList(middle)});
            }
            continue;
        }
        double share = static_cast<double>(s.giving.size()) / s.lines.size();
        double shunning = (1 - share) / 3;
        // With the default 0.32 for longest and 40 lines, 13 giving lines are 32.5 % and a fault,
        // while 12 are 30 % and pass. Just 1 is 2.5 %, so avoiding the longest wins 97.5 / 3 =
        // 32.5 % and the branch below reports it.
        if (share > limits.of(cue) && !s.giving.empty()) {
            faults.push_back({s.giving.front(), std::string("shape: ") + cueName(cue) + " is the answer in " +
                                                    percent(share) + " of " + std::to_string(s.lines.size()) +
                                                    " lines (chance 25 %, limit " + percent(limits.of(cue)) +
                                                    "): lines " + lineList(s.giving)});
        } else if (shunning > limits.of(cue)) {
            // Both lists were filled in line order, which set_difference relies on. A shunning
            // value above a limit of 0 or more means the share is below 1, so at least one line is
            // left for front().
            std::vector<int> away;
            std::set_difference(s.lines.begin(), s.lines.end(), s.giving.begin(), s.giving.end(),
                                std::back_inserter(away));
            faults.push_back({away.front(), std::string("shape: ") + cueName(cue) + " is the answer in only " +
                                                percent(share) + " of " + std::to_string(s.lines.size()) +
                                                " lines, so never taking it wins " + percent(shunning) +
                                                " (chance 25 %, limit " + percent(limits.of(cue)) + "): lines " +
                                                lineList(away)});
        }
    }
    return faults;
}

// The first cue that applies decides, even when it picks wrong, so the order of the tests is part
// of the result. A cue that names one option gives 1 or 0.
double knowNothingChance(const LineCues& cues) {
    const int answer = cues.options - 1;
    if (cues.options < 2) return 0;
    for (Cue cue : {Cue::QuestionStem, Cue::OddSharedWord, Cue::OddWordCount}) {
        if (std::optional<int> pick = cues.pointed(cue)) return *pick == answer ? 1 : 0;
    }
    // Ranks count from 0, so options - 2 is the second largest: rank 2 of four.
    if (cues.ranks) return cues.ranks->back() == cues.options - 2 ? 1 : 0;
    if (cues.longest) return *cues.longest == answer ? 1 : 0;
    // The shortest option is struck out, not taken: if it is the answer the player cannot win,
    // otherwise four options leave 1/3.
    if (cues.shortest) return *cues.shortest == answer ? 0 : 1.0 / (cues.options - 1);
    return 1.0 / cues.options;
}

KnowNothingScore knowNothingScore(std::string_view bankText) {
    KnowNothingScore score;
    std::vector<std::string_view> lines = splitBankLines(bankText);
    for (size_t i = 1; i < lines.size(); ++i) {
        std::vector<std::string_view> fields = splitQuestionLine(lines[i]);
        if (fields.size() != kBankFieldCount) continue;
        ++score.questions;
        // Adds chances, not wins: lines worth 1, 1/3 and 1/4 make 1.58 right out of 3, a share of
        // about 53 %.
        score.right += knowNothingChance(cuesOf(fields));
    }
    return score;
}

}  // namespace velun
