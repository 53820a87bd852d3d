/*
 * Runs the checks over a set of banks and turns the findings into one report. reviewBanks reads
 * each bank, gathers its own faults and files its questions for comparison, then looks for near
 * duplicates across the whole set, and last sorts each bank's faults by line and counts them.
 * Views into the loaded texts are used almost to the end, so the texts must stay where they are.
 * formatReview only reads the finished review and prints it.
 */
#include "bankcheck/bankReview.h"

#include "platform/InputFile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "bankcheck/bankFit.h"
#include "bankcheck/bankSimilarity.h"
#include "bankcheck/bankText.h"

namespace velun {

namespace {

// lines are views into text, so text must not be changed or moved once it has been split.
struct LoadedBank {
    std::string text;
    std::vector<std::string_view> lines;
};

std::string levelName(FaultLevel level) {
    return level == FaultLevel::Error ? "error" : "warning";
}

std::string fileName(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

std::string counted(int count, const std::string& what) {
    return std::to_string(count) + " " + what + (count == 1 ? "" : "s");
}

std::string twoDecimals(double value) {
    std::ostringstream out;
    out.precision(2);
    out << std::fixed << value;
    return out.str();
}

// Adding half of whole rounds to the nearest percent: 5 of 30 is (500 + 15) / 30 = 17 %. whole
// must not be 0.
std::string percent(size_t part, size_t whole) {
    return std::to_string((part * 100 + whole / 2) / whole) + " %";
}

// A frame over its share of a bank big enough to judge, with the lines that follow it.
std::string templateFault(const BankTemplate& largest, size_t questions) {
    // A share exactly at the limit passes. An empty result means no fault.
    if (questions < kTemplateBankSize || largest.lines.size() <= kMaxTemplateShare * questions) {
        return {};
    }
    std::string lines;
    for (size_t i = 0; i < largest.lines.size(); ++i) {
        lines += (i == 0 ? "" : ", ") + std::to_string(largest.lines[i]);
    }
    return "the frame \"" + largest.frame + "\" holds " + std::to_string(largest.lines.size()) + " of " +
           std::to_string(questions) + " questions (" + percent(largest.lines.size(), questions) + ", at most " +
           percent(static_cast<size_t>(kMaxTemplateShare * 1000), 1000) + "): lines " + lines;
}

}  // namespace

int BankReview::errors() const {
    return static_cast<int>(std::count_if(faults.begin(), faults.end(),
                                          [](const BankReport& f) { return f.level == FaultLevel::Error; }));
}

int BankReview::warnings() const {
    return static_cast<int>(faults.size()) - errors();
}

// The options of a line as a set, the same however they are ordered or spaced.
std::string optionSetKey(const std::vector<std::string_view>& fields) {
    std::vector<std::string> options;
    for (size_t k = 1; k < fields.size(); ++k) {
        options.push_back(compactText(fields[k]));
    }
    std::sort(options.begin(), options.end());
    // The line break after each option keeps "ab" and "c" apart from "a" and "bc", which would
    // otherwise join into the same key.
    std::string key;
    for (const std::string& option : options) {
        key += option + "\n";
    }
    return key;
}

// fit and limits are optional: a null one leaves its checks out. review.banks gets exactly one
// summary per path, even for a bank that cannot be read, so index b means the same bank in paths,
// banks, found and review.banks.
BankReview reviewBanks(const std::vector<std::string>& paths, const BankFit* fit, size_t maxBytes,
                       const GuessLimitTable* limits) {
    BankReview review;
    // Sized once before any reading: growing it later could move the texts and leave the views in
    // lines dangling.
    std::vector<LoadedBank> banks(paths.size());
    // Per bank, its faults by line; merged into one list at the end.
    std::vector<std::vector<BankReport>> found(paths.size());
    std::string missingFace = fit ? fit->missingFace() : "";
    if (!missingFace.empty()) {
        // Pushed before any bank's faults, so it heads the report; it enters no bank's counts,
        // only the totals.
        review.faults.push_back({"", -1, FaultLevel::Warning, "texts were not fitted to their panels: " + missingFace});
    }
    // Every question of every bank, for the duplicates across them.
    struct Asked {
        size_t bank;
        int line;
    };
    // asked and similarityTexts grow together, so an index into one is the same question in the
    // other; the similar pairs below rely on it.
    std::vector<Asked> asked;
    std::vector<std::string> similarityTexts;
    // emplace keeps the first entry, so later repeats are reported against the first appearance in
    // path order.
    std::map<std::string, Asked> firstAsked;
    std::map<std::string, Asked> firstOptions;
    for (size_t b = 0; b < paths.size(); ++b) {
        BankSummary summary;
        summary.path = paths[b];
        // A regular file of bounded size only: a pipe would block the read, an endless or huge file
        // would fill the memory with its faults.
        std::string why;
        if (!readInputFile(paths[b], maxBytes, banks[b].text, why)) {
            // Drops as many characters as the path and a ": " take, as the report prints the path
            // itself. min keeps substr from throwing when the reason is shorter than that.
            const std::string what = why.substr(std::min(why.size(), paths[b].size() + 2));
            found[b].push_back({paths[b], 0, FaultLevel::Error, what});
            review.banks.push_back(summary);
            continue;
        }
        banks[b].lines = splitBankLines(banks[b].text);
        summary.readable = true;
        for (const BankFault& fault : checkBank(banks[b].text)) {
            found[b].push_back({paths[b], fault.line, fault.level, fault.what});
        }
        std::vector<BankQuestion> questions;
        for (size_t i = 1; i < banks[b].lines.size(); ++i) {
            std::string_view line = banks[b].lines[i];
            // A file with CRLF line ends may leave a lone \r on an empty line. Skipped lines still
            // count in i, so the numbers reported stay those of the file.
            if (line.find_first_not_of(" \r") == std::string_view::npos) {
                continue;
            }
            int number = static_cast<int>(i);
            std::vector<std::string_view> fields = splitQuestionLine(line);
            questions.push_back({number, fields[0]});
            std::string key = compactText(fields[0]);
            // Lines without question text are not taken for each other's duplicates.
            if (!key.empty()) {
                auto [earlier, added] = firstAsked.emplace(key, Asked{b, number});
                if (!added && earlier->second.bank != b) {
                    found[b].push_back({paths[b], number, FaultLevel::Error,
                                        "same question as " + fileName(paths[earlier->second.bank]) + ":" +
                                            std::to_string(earlier->second.line)});
                }
            }
            // Small numbers come round again by nature ("2-3-4-6"); words that do are the same question's sibling.
            bool numbers = std::all_of(fields.begin() + 1, fields.end(),
                                       [](std::string_view f) { return answerKind(f) == AnswerKind::Number; });
            if (fields.size() == kBankFieldCount && !numbers) {
                auto [earlier, added] = firstOptions.emplace(optionSetKey(fields), Asked{b, number});
                const Asked& first = earlier->second;
                // The earlier line is split again since Asked keeps only its place. For a key just
                // added it is this line itself, which the test below rules out.
                std::vector<std::string_view> firstFields = splitQuestionLine(banks[first.bank].lines[first.line]);
                // The same question is an error already.
                if (!added && first.bank != b && compactText(firstFields[0]) != compactText(fields[0])) {
                    std::string_view firstAnswer = firstFields.back();
                    found[b].push_back({paths[b], number, FaultLevel::Warning,
                                        "the same options as " + fileName(paths[first.bank]) + ":" +
                                            std::to_string(first.line) +
                                            (compactText(firstAnswer) == compactText(fields.back())
                                                 ? ", with the same answer: the two can meet in one match"
                                                 : ": the two can meet in one match")});
                }
            }
            asked.push_back({b, number});
            // Wrong options are left out, so two lines with much the same question and answer are
            // caught however their other options differ.
            similarityTexts.push_back(std::string(fields[0]) + " " + std::string(fields.back()));
            if (fit) {
                for (const std::string& fault : fit->faultsOf(fields)) {
                    found[b].push_back({paths[b], number, FaultLevel::Error, fault});
                }
            }
        }
        summary.questions = static_cast<int>(questions.size());
        summary.largest = largestTemplate(questions);
        if (std::string fault = templateFault(summary.largest, questions.size()); !fault.empty()) {
            found[b].push_back({paths[b], summary.largest.lines[0], FaultLevel::Warning, fault});
        }
        summary.knowNothing = knowNothingScore(banks[b].text).share();
        if (limits) {
            // Limits go by file name alone, so banks of the same name in different folders share
            // them.
            for (const BankFault& fault : guessFaults(banks[b].lines, limits->of(fileName(paths[b])))) {
                found[b].push_back({paths[b], fault.line, fault.level, fault.what});
            }
        }
        review.banks.push_back(summary);
    }
    // Runs after the loading loop because a pair may span two banks. pair.first is the earlier
    // question, so the fault lands on the later one and names the earlier.
    for (const SimilarPair& pair : similarPairs(similarityTexts, kNearDuplicateSimilarity)) {
        const Asked& first = asked[pair.first];
        const Asked& second = asked[pair.second];
        std::string_view a = splitQuestionLine(banks[first.bank].lines[first.line])[0];
        std::string_view b = splitQuestionLine(banks[second.bank].lines[second.line])[0];
        if (compactText(a) == compactText(b)) {
            continue;  // the same question, an error already
        }
        std::string where = first.bank == second.bank ? "line " + std::to_string(first.line)
                                                      : fileName(paths[first.bank]) + ":" + std::to_string(first.line);
        found[second.bank].push_back({paths[second.bank], second.line, FaultLevel::Warning,
                                      "near duplicate of " + where + " (similarity " + twoDecimals(pair.similarity) +
                                          ")"});
    }
    for (size_t b = 0; b < paths.size(); ++b) {
        // Near duplicates were appended last, so the lists need sorting; a stable sort keeps the
        // faults of one line in the order the checks found them.
        std::stable_sort(found[b].begin(), found[b].end(),
                         [](const BankReport& x, const BankReport& y) { return x.line < y.line; });
        for (const BankReport& fault : found[b]) {
            (fault.level == FaultLevel::Error ? review.banks[b].errors : review.banks[b].warnings) += 1;
            review.faults.push_back(fault);
        }
    }
    return review;
}

// Faults past maxFaults are only counted; the bank lines and totals still cover them. With
// maxFaults 0, three faults print as "... and 3 more".
std::string formatReview(const BankReview& review, size_t maxFaults) {
    std::string out;
    size_t shown = 0;
    for (const BankReport& fault : review.faults) {
        if (shown == maxFaults) {
            break;
        }
        ++shown;
        out += (fault.line < 0 ? "velun check-banks" : fault.path + ":" + std::to_string(fault.line)) + ": " +
               levelName(fault.level) + ": " + fault.what + "\n";
    }
    if (shown < review.faults.size()) {
        out += "... and " + std::to_string(review.faults.size() - shown) + " more\n";
    }
    int questions = 0;
    for (const BankSummary& bank : review.banks) {
        questions += bank.questions;
        out += fileName(bank.path) + ": ";
        if (!bank.readable) {
            out += "cannot be read\n";
            continue;
        }
        out += counted(bank.questions, "question") + ", " + counted(bank.errors, "error") + ", " +
               counted(bank.warnings, "warning") + ", largest template ";
        // Also keeps a bank with no questions out of the division below.
        if (bank.largest.lines.empty() || bank.questions == 0) {
            out += "none";
        } else {
            size_t count = bank.largest.lines.size();
            out += std::to_string((count * 100 + bank.questions / 2) / bank.questions) + " % (" +
                   std::to_string(count) + " lines: \"" + bank.largest.frame + "\")";
        }
        // Adding 0.5 before the cut rounds to the nearest percent: 0.528 becomes 53.3 and prints
        // as 53 %.
        out += ", know-nothing player " + std::to_string(static_cast<int>(bank.knowNothing * 100 + 0.5)) + " %\n";
    }
    // The totals are counted from review.faults, so a warning about the whole run is in them
    // though no bank line shows it.
    out += counted(static_cast<int>(review.banks.size()), "bank") + ", " + counted(questions, "question") + ": " +
           counted(review.errors(), "error") + ", " + counted(review.warnings(), "warning") + "\n";
    return out;
}

}  // namespace velun
