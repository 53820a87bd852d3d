#include "bankcheck/bankCheck.h"

#include "bankcheck/bankGuess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace velun {
namespace {

constexpr int kIterations = 3000;

template <typename Views>
std::string join(const Views& parts, char separator) {
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i) {
        text += (i == 0 ? "" : std::string(1, separator)) + std::string(parts[i]);
    }
    return text;
}

// Holds for any input: faults are in line order and name real lines, and every split
// gives back its input when joined again.
void expectSoundOn(std::string_view text) {
    std::vector<std::string_view> lines = splitBankLines(text);
    ASSERT_EQ(join(lines, '\n'), text);
    int previous = 0;
    for (const BankFault& fault : checkBank(text)) {
        ASSERT_GE(fault.line, previous);
        ASSERT_LT(fault.line, static_cast<int>(lines.size()));
        ASSERT_FALSE(fault.what.empty());
        previous = fault.line;
    }
    for (std::string_view line : lines) {
        std::vector<std::string_view> fields = splitQuestionLine(line);
        ASSERT_EQ(join(fields, '-'), line);
        ASSERT_EQ(join(splitQuestionRows(fields[0]), '.'), fields[0]);
    }
}

// Holds for any input too: the shapes of a line name real options, the ranks are a permutation, the
// shape faults name real lines and the know-nothing score is a share.
void expectShapesSoundOn(std::string_view text) {
    std::vector<std::string_view> lines = splitBankLines(text);
    for (std::string_view line : lines) {
        LineCues cues = cuesOf(splitQuestionLine(line));
        for (int c = 0; c < kCueCount; ++c) {
            std::optional<int> pointed = cues.pointed(static_cast<Cue>(c));
            if (pointed) ASSERT_TRUE(*pointed >= 0 && *pointed < cues.options) << line;
        }
        if (cues.ranks) {
            std::vector<int> ranks = *cues.ranks;
            std::sort(ranks.begin(), ranks.end());
            ASSERT_EQ(ranks, (std::vector<int>{0, 1, 2, 3})) << line;
        }
        double chance = knowNothingChance(cues);
        ASSERT_TRUE(chance >= 0 && chance <= 1) << line;
    }
    GuessLimits strict;
    strict.minLines = 1;
    for (const BankFault& fault : guessFaults(lines, strict)) {
        ASSERT_TRUE(fault.line > 0 && fault.line < static_cast<int>(lines.size())) << fault.what;
    }
    KnowNothingScore score = knowNothingScore(text);
    ASSERT_TRUE(score.right >= 0 && score.right <= score.questions);
}

bool hasFaultOn(const std::vector<BankFault>& faults, int line) {
    for (const BankFault& fault : faults) {
        if (fault.line == line) {
            return true;
        }
    }
    return false;
}

std::string shippedBank() {
    for (const auto& entry : std::filesystem::directory_iterator(VELUN_SOURCE_DIR "/data/banks")) {
        if (entry.path().filename().string().starts_with("bank0-")) {
            std::ifstream in(entry.path(), std::ios::binary);
            return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        }
    }
    return {};
}

TEST(BankFuzz, RandomBytesNeverBreakTheChecker) {
    // Bytes that matter to the format or to UTF-8, mixed with any byte at all.
    const std::string special = "-\n\r .\t\x80\xBF\xC0\xC2\xD8\xD9\xDB\xE2\xED\xF0\xF4\xFF";
    std::mt19937 random(1234);
    for (int i = 0; i < kIterations; ++i) {
        std::string text(std::uniform_int_distribution<int>(0, 300)(random), '\0');
        for (char& byte : text) {
            bool pick = std::uniform_int_distribution<int>(0, 1)(random) == 0;
            byte = pick ? special[std::uniform_int_distribution<size_t>(0, special.size() - 1)(random)]
                        : static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random));
        }
        expectSoundOn(text);
        expectShapesSoundOn(text);
    }
}

TEST(BankFuzz, MutatedBankNeverBreaksTheChecker) {
    const std::string bank = shippedBank();
    ASSERT_FALSE(bank.empty());
    for (const BankFault& fault : checkBank(bank)) {
        ASSERT_EQ(fault.level, FaultLevel::Warning) << fault.line << ": " << fault.what;
    }
    const std::string inserts[] = {"-", "\n", "\r", "\n\n", "\xD9", "\xFF", "ي", "ك", ".", "  ", "\xE2\x80"};
    std::mt19937 random(99);
    auto draw = [&random](size_t from, size_t to) {
        return std::uniform_int_distribution<size_t>(from, to)(random);
    };
    for (int i = 0; i < kIterations; ++i) {
        std::string text = bank;
        size_t edits = draw(1, 4);
        for (size_t e = 0; e < edits && !text.empty(); ++e) {
            size_t at = draw(0, text.size() - 1);
            switch (draw(0, 3)) {
            case 0:
                text.insert(at, inserts[draw(0, std::size(inserts) - 1)]);
                break;
            case 1:
                text.erase(at, draw(1, 8));
                break;
            case 2:
                text[at] = static_cast<char>(text[at] ^ (1 << draw(0, 7)));
                break;
            default:
                text.resize(at);
                break;
            }
        }
        expectSoundOn(text);
        // Reading a whole bank's shapes is slow in a debug build; a sample of the mutations does.
        if (i % 25 == 0) {
            expectShapesSoundOn(text);
        }
    }
}

// A "-" or a carriage return put anywhere into a question line is always caught on that line.
TEST(BankFuzz, StrayHyphenOrReturnIsCaughtOnItsLine) {
    const std::string bank = shippedBank();
    std::vector<std::string_view> lines = splitBankLines(bank);
    ASSERT_GT(lines.size(), 1u);
    std::mt19937 random(7);
    for (int i = 0; i < kIterations; ++i) {
        size_t line = std::uniform_int_distribution<size_t>(1, lines.size() - 1)(random);
        size_t start = lines[line].data() - bank.data();
        size_t at = start + std::uniform_int_distribution<size_t>(0, lines[line].size())(random);
        std::string text = bank;
        text.insert(at, i % 2 == 0 ? "-" : "\r");
        EXPECT_TRUE(hasFaultOn(checkBank(text), static_cast<int>(line))) << "line " << line << " byte " << at;
    }
}

}  // namespace
}  // namespace velun
