#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace velun::test {
namespace {

namespace fs = std::filesystem;

struct Include {
    std::string file, target;
};

std::vector<Include> includesOf(const std::string& folder) {
    std::vector<Include> out;
    const std::regex include("^#include \"([a-z]+)/[^\"]+\"");
    for (const auto& entry : fs::directory_iterator(fs::path(VELUN_SOURCE_DIR) / folder)) {
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            std::smatch m;
            if (std::regex_search(line, m, include)) out.push_back({entry.path().filename().string(), m[1]});
        }
    }
    return out;
}

// What every scene stands on sits below the game: it may include only the engine and itself.
TEST(Layers, TheStageIncludesNoGameFolder) {
    for (const auto& i : includesOf("stage"))
        EXPECT_TRUE(i.target == "platform" || i.target == "stage") << "stage/" << i.file << " includes " << i.target;
}

// The game folders stand on one another and an include runs only down: the menu and the match on the
// free coins (the adverts), the match on its avatars, which reach the match only through MatchFloor.
TEST(Layers, GameFoldersIncludeOnlyTheFoldersBelowThem) {
    const std::map<std::string, std::set<std::string>> below{
        {"menu", {"freecoins"}}, {"match", {"players", "freecoins"}}, {"players", {}}, {"freecoins", {}}};
    // The coin grants still go through the menu's controller, until the coins have one writer below both.
    const std::set<std::pair<std::string, std::string>> leftUp{{"freecoins", "menu"}};
    for (const auto& [folder, lower] : below)
        for (const auto& i : includesOf(folder)) {
            if (i.target == "platform" || i.target == "stage" || i.target == folder || lower.contains(i.target)) continue;
            EXPECT_TRUE(leftUp.contains({folder, i.target})) << folder << "/" << i.file << " includes " << i.target;
        }
}

}  // namespace
}  // namespace velun::test
