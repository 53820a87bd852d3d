#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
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
    for (const auto& [folder, lower] : below)
        for (const auto& i : includesOf(folder)) {
            if (i.target == "platform" || i.target == "stage" || i.target == folder || lower.contains(i.target)) continue;
            ADD_FAILURE() << folder << "/" << i.file << " includes " << i.target;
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
