// A player who knows nothing: it answers every question of the shipped banks from the options'
// shapes alone (bankcheck/bankGuess.h) and prints its expected score per bank against the goal, and
// beside it how often each shape gives the answer away. Chance is 25 %.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bankcheck/bankCues.h"
#include "bankcheck/bankGuess.h"
#include "platform/InputFile.h"

namespace {

constexpr double kGoal = 0.28;

struct CueTally {
    int lines = 0, giving = 0;
};

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Scores a know-nothing player over the question banks"};
    std::vector<std::string> banks;
    app.add_option("files", banks, "Bank files (default: the shipped banks)");
    bool wins = false;
    app.add_flag("--wins", wins, "Also print every line the player answers by a shape, for a person to rework");
    CLI11_PARSE(app, argc, argv);
    if (banks.empty()) {
        for (const auto& entry : std::filesystem::directory_iterator(VELUN_SOURCE_DIR "/data/banks")) {
            if (entry.path().extension() == ".txt") banks.push_back(entry.path().string());
        }
        std::sort(banks.begin(), banks.end());
    }
    std::printf("%-24s %9s %11s %5s   %s\n", "bank", "questions", "know-nothing", "goal",
                "answer share where a shape shows (lines): rank2 longest shortest oddCount oddWord stem");
    int over = 0, questions = 0;
    double right = 0;
    for (const std::string& path : banks) {
        std::string text, error;
        if (!velun::readInputFile(path, 1 << 20, text, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
        velun::KnowNothingScore score = velun::knowNothingScore(text);
        CueTally tally[velun::kCueCount];
        int secondLargest = 0;
        std::vector<std::string_view> lines = velun::splitBankLines(text);
        for (size_t i = 1; i < lines.size(); ++i) {
            velun::LineCues cues = velun::cuesOf(velun::splitQuestionLine(lines[i]));
            for (int c = 0; c < velun::kCueCount; ++c) {
                auto cue = static_cast<velun::Cue>(c);
                if (!cues.pointed(cue)) continue;
                ++tally[c].lines;
                tally[c].giving += cues.pointsToAnswer(cue) ? 1 : 0;
            }
            secondLargest += cues.ranks && cues.ranks->back() == cues.options - 2 ? 1 : 0;
            if (wins && velun::knowNothingChance(cues) == 1) {
                std::printf("%s:%zu\t%s\n", std::filesystem::path(path).filename().c_str(), i,
                            std::string(lines[i]).c_str());
            }
        }
        tally[0].giving = secondLargest;
        bool ok = score.share() <= kGoal;
        over += ok ? 0 : 1;
        questions += score.questions;
        right += score.right;
        std::string shapes;
        for (const CueTally& t : tally) {
            char cell[32];
            if (t.lines) {
                std::snprintf(cell, sizeof cell, " %3.0f%% (%d)", 100.0 * t.giving / t.lines, t.lines);
            } else {
                std::snprintf(cell, sizeof cell, "    - (0)");
            }
            shapes += cell;
        }
        std::printf("%-24s %9d %10.1f%% %4.0f%% %s %s\n", std::filesystem::path(path).filename().c_str(),
                    score.questions, 100 * score.share(), 100 * kGoal, ok ? "ok  " : "OVER", shapes.c_str());
    }
    std::printf("%-24s %9d %10.1f%%\n", "all", questions, questions ? 100 * right / questions : 0.0);
    return over ? 1 : 0;
}
