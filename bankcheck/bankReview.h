#pragma once
#include <string>
#include <vector>

#include "bankcheck/bankCheck.h"
#include "bankcheck/bankGuess.h"
#include "bankcheck/bankTemplates.h"

namespace velun {

class BankFit;

// One fault of a set of banks, with its file.
struct BankReport {
    std::string path;
    int line = 0;  // -1 for a fault of the whole run (the font)
    FaultLevel level = FaultLevel::Error;
    std::string what;
};

struct BankSummary {
    std::string path;
    bool readable = false;
    int questions = 0;
    int errors = 0, warnings = 0;
    BankTemplate largest;
    double knowNothing = 0;  // the share a player reading only the options' shapes gets right
};

// What a look over a set of banks found: the faults of each bank in file then line order, and a
// summary per bank.
struct BankReview {
    std::vector<BankReport> faults;
    std::vector<BankSummary> banks;
    int errors() const;
    int warnings() const;
};

// Checks every bank alone (checkBank), then as a whole: a question frame (largestTemplate) over
// kMaxTemplateShare of a bank of at least kTemplateBankSize questions is a warning; then all banks
// together: the same question in two banks is an error, a near duplicate (textSimilarity of
// question and correct answer at least kNearDuplicateSimilarity) within or across banks a
// warning, and so are the same four options (not all numbers) in two banks, as two such lines can
// meet in one match;
// with a fit, every text is drawn into its panel, a text that does not fit an error. Without the
// game's font the fit is one warning, never a silent pass. With limits, a shape that gives a bank's
// answers away more often than its limit allows is an error (guessFaults).
// A bank is read only when it is a regular file of at most maxBytes.
BankReview reviewBanks(const std::vector<std::string>& paths, const BankFit* fit, size_t maxBytes = 256 << 10,
                       const GuessLimitTable* limits = nullptr);

// The review as the checker prints it: the first maxFaults faults as "path:line: error: what"
// (or "warning:"), how many more there are, then one summary line per bank and the totals.
std::string formatReview(const BankReview& review, size_t maxFaults);

}  // namespace velun
