#include "bankcheck/bankCheck.h"

#include "bankcheck/bankFit.h"
#include "bankcheck/bankReview.h"
#include "platform/fribidi/FribidiShaper.h"
#include "platform/sdl/FontSet.h"
#include "platform/sdl/SdlTextMeasure.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>

namespace velun {
namespace {

constexpr int kSlots = 9;
constexpr size_t kMinQuestions = 40;

std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The slot of a file named bank<slot>-<category>.txt, the category in lower-case letters and "-".
std::optional<int> slotOf(std::string_view name) {
    constexpr std::string_view prefix = "bank", suffix = ".txt";
    if (!name.starts_with(prefix) || !name.ends_with(suffix)) {
        return std::nullopt;
    }
    name = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    size_t digits = name.find_first_not_of("0123456789");
    if (digits == 0 || digits == std::string_view::npos || name[digits] != '-' || digits + 1 == name.size() ||
        name.find_first_not_of("abcdefghijklmnopqrstuvwxyz-", digits) != std::string_view::npos) {
        return std::nullopt;
    }
    return std::stoi(std::string(name.substr(0, digits)));
}

// The shipped banks, by slot.
std::map<int, std::filesystem::path> shippedBanks() {
    std::map<int, std::filesystem::path> banks;
    for (const auto& entry : std::filesystem::directory_iterator(VELUN_SOURCE_DIR "/data/banks")) {
        std::string file = entry.path().filename().string();
        std::optional<int> slot = slotOf(file);
        EXPECT_TRUE(slot) << file << " is not named bank<slot>-<category>.txt";
        if (slot) {
            EXPECT_FALSE(banks.contains(*slot)) << "two banks for slot " << *slot;
            banks[*slot] = entry.path();
        }
    }
    return banks;
}

TEST(BankFiles, EverySlotHasACleanBankOfEnoughQuestions) {
    std::map<int, std::filesystem::path> banks = shippedBanks();
    for (int slot = 0; slot < kSlots; ++slot) {
        ASSERT_TRUE(banks.contains(slot)) << "no bank for slot " << slot;
    }
    // Checked together and drawn into the real panels in the game's font; warnings are for a
    // person to weigh, errors may not ship.
    std::vector<std::string> paths;
    for (const auto& [slot, path] : banks) {
        paths.push_back(path.string());
        EXPECT_GE(splitBankLines(readAll(path)).size() - 1, kMinQuestions) << path;
    }
    std::string error;
    std::optional<BankPanels> panels = readBankPanels(VELUN_SOURCE_DIR "/data", error);
    ASSERT_TRUE(panels) << error;
    FontSet fonts(FontSet::defaultFiles(FontSet::defaultDirectory()));
    SdlTextMeasure measure(fonts);
    FribidiShaper shaper;
    BankFit fit(*panels, measure, shaper);
    std::optional<GuessLimitTable> limits = readGuessLimits(VELUN_SOURCE_DIR "/data/checks/banks.json", error);
    ASSERT_TRUE(limits) << error;
    BankReview review = reviewBanks(paths, &fit, 256 << 10, &*limits);
    std::string report;
    for (const BankReport& fault : review.faults) {
        if (fault.level == FaultLevel::Error) {
            report += fault.path + ":" + std::to_string(fault.line) + ": " + fault.what + "\n";
        }
    }
    EXPECT_TRUE(report.empty()) << report;
}

TEST(BankFiles, NoQuestionIsAskedByTwoBanks) {
    std::map<std::string, std::string> askedBy;
    for (const auto& [slot, path] : shippedBanks()) {
        std::string text = readAll(path);
        std::vector<std::string_view> lines = splitBankLines(text);
        for (size_t i = 1; i < lines.size(); ++i) {
            std::string question(splitQuestionLine(lines[i])[0]);
            std::string where = path.filename().string() + ":" + std::to_string(i);
            auto [earlier, added] = askedBy.emplace(question, where);
            EXPECT_TRUE(added) << where << " repeats " << earlier->second;
        }
    }
}

}  // namespace
}  // namespace velun
