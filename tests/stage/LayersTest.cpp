#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace velun::test {
namespace {

namespace fs = std::filesystem;

struct Include {
    std::string file, target, comment;  // comment: the line just above the include
};

std::vector<Include> includesOf(const std::string& folder) {
    std::vector<Include> out;
    const std::regex include("^#include \"([a-z]+)/[^\"]+\"");
    for (const auto& entry : fs::directory_iterator(fs::path(VELUN_SOURCE_DIR) / folder)) {
        std::ifstream in(entry.path());
        std::string previous, line;
        while (std::getline(in, line)) {
            std::smatch m;
            if (std::regex_search(line, m, include)) out.push_back({entry.path().filename().string(), m[1], previous});
            previous = line;
        }
    }
    return out;
}

// What every scene stands on sits below the game: it may include only the engine and itself.
TEST(Layers, TheStageIncludesNoGameFolder) {
    for (const auto& i : includesOf("stage"))
        EXPECT_TRUE(i.target == "platform" || i.target == "stage") << "stage/" << i.file << " includes " << i.target;
}

// The match works with its avatars and the menu with its free-coin panels; any other reach into another
// game folder says why at the include.
TEST(Layers, GameFoldersReachOnlyWhereTheGameTiesThem) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> allowed{
        {"match", {"players"}}, {"players", {"match"}}, {"menu", {"freecoins"}}, {"freecoins", {}}};
    for (const auto& [folder, partners] : allowed)
        for (const auto& i : includesOf(folder)) {
            if (i.target == "platform" || i.target == "stage" || i.target == folder) continue;
            if (std::find(partners.begin(), partners.end(), i.target) != partners.end()) continue;
            EXPECT_EQ(i.comment.rfind("//", 0), 0u) << folder << "/" << i.file << " includes " << i.target << " without saying why";
        }
}

// Every source file of the product (not its tests or benchmarks), with its text.
std::vector<std::pair<std::string, std::string>> productSources() {
    std::vector<std::pair<std::string, std::string>> out;
    for (const char* folder : {"app", "match", "players", "menu", "freecoins", "stage", "platform", "bankcheck"})
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(VELUN_SOURCE_DIR) / folder)) {
            const std::string ext = entry.path().extension().string();
            if (ext != ".cpp" && ext != ".h") continue;
            std::ifstream in(entry.path());
            out.emplace_back(fs::relative(entry.path(), VELUN_SOURCE_DIR).string(),
                             std::string(std::istreambuf_iterator<char>(in), {}));
        }
    return out;
}

// The balance has one writer, so saturation and the coin widgets' signal cannot be skipped; and a
// room's rules are asked of the room table, never worked out from its name.
TEST(Layers, OneFileNamesTheCoinsKeyOneWritesItAndOneComparesRoomNames) {
    const std::regex roomCompare(R"((==|!=)\s*"room|"room\w*"\s*(==|!=))");
    std::vector<std::string> naming, writing, comparing;
    for (const auto& [file, text] : productSources()) {
        if (text.find("\"velun-coins\"") != std::string::npos) naming.push_back(file);
        if (text.find("(key::coins,") != std::string::npos) writing.push_back(file);
        if (std::regex_search(text, roomCompare)) comparing.push_back(file);
    }
    EXPECT_EQ(naming, std::vector<std::string>{"stage/ProfileKeys.h"});
    EXPECT_EQ(writing, std::vector<std::string>{"stage/Wallet.cpp"});
    EXPECT_EQ(comparing, std::vector<std::string>{}) << "rooms are found by name in stage/RoomTable.cpp alone";
}

}  // namespace
}  // namespace velun::test
