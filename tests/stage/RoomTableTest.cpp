/*
 * Checks the room and coin grant tables that are loaded from JSON. The shipped files must give the
 * designed numbers, and a faulty file must stop loading with a DataError that tells where the
 * fault lies. Each faulty case follows one path: write a temporary file, load it, compare the
 * caught error with the expected place and reason, and remove the file. The room cases each alter
 * one field of a two-row table, while the grant cases add a bad row after a good one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/ClassRegistry.h"
#include "platform/Json.h"
#include "stage/CoinGrants.h"
#include "stage/RoomTable.h"

namespace velun::test {
namespace {

namespace fs = std::filesystem;

// VELUN_SOURCE_DIR must be defined when this is compiled; the table's own kFile is appended after
// the last slash.
const std::string kData = std::string(VELUN_SOURCE_DIR) + "/data/";

// The rooms as the game is designed: what a match in each one must be.
TEST(RoomTable, TheShippedRoomsAreTheDesignedOnes) {
    const RoomTable table = RoomTable::load(kData + RoomTable::kFile);
    EXPECT_EQ(table.names(), (std::vector<std::string>{"room5", "room10", "roomProMax"}));
    const RoomRules& five = *table.find("room5");
    const RoomRules& ten = *table.find("room10");
    const RoomRules& proMax = *table.find("roomProMax");
    EXPECT_EQ(five.entry, 0);
    EXPECT_EQ(ten.entry, 30);
    EXPECT_EQ(proMax.entry, 100);
    EXPECT_EQ(table.dearestEntry(), 100);
    EXPECT_EQ(five.seats, (std::vector<int>{4, 5}));
    EXPECT_EQ(ten.seats, (std::vector<int>{6, 10}));
    EXPECT_TRUE(proMax.seats.empty()) << "shown locked; no match is laid out for it";
    EXPECT_EQ(five.questions, 5);
    EXPECT_EQ(ten.questions, 9);
    EXPECT_EQ(proMax.questions, 0);
    EXPECT_EQ(ten.unlockAfter, "room5");
    EXPECT_EQ(ten.unlockEntries, 3);
    EXPECT_EQ(proMax.unlockAfter, "") << "its lock is the scene's";
    // Arrivals count from 0, and late ones still earn 1: in room5 arrival 0 earns 3 and arrivals 2
    // to 5 earn 1 each. Both arrays run one entry past the room's most seats, 6 for 5 seats and 11
    // for 10.
    const int arrivalsFive[] = {3, 2, 1, 1, 1, 1};
    const int arrivalsTen[] = {5, 4, 3, 2, 2, 2, 1, 1, 1, 1, 1};
    for (std::size_t k = 0; k < std::size(arrivalsFive); ++k) EXPECT_EQ(five.pointsForArrival(k), arrivalsFive[k]) << k;
    for (std::size_t k = 0; k < std::size(arrivalsTen); ++k) EXPECT_EQ(ten.pointsForArrival(k), arrivalsTen[k]) << k;
    // Places count from 1, so 0 and 4 lie just outside the three paid places and must give 0.
    const int prizesFive[] = {0, 10, 5, 2, 0}, prizesTen[] = {0, 50, 40, 30, 0};
    for (int place = 0; place <= 4; ++place) {
        EXPECT_EQ(five.prize(place), prizesFive[place]) << place;
        EXPECT_EQ(ten.prize(place), prizesTen[place]) << place;
    }
}

TEST(RoomTable, OnlyTheTenSeatRoomEliminatesFromTheSeventhQuestionWhileMoreThanThreeRemain) {
    const RoomTable table = RoomTable::load(kData + RoomTable::kFile);
    const RoomRules& ten = *table.find("room10");
    // The arguments are the question's index from 0, whether this question has already eliminated
    // someone, and how many players remain. Index 5 is the sixth question, one too early, and
    // index 6 is the seventh.
    EXPECT_FALSE(ten.eliminationDue(5, false, 10));
    EXPECT_TRUE(ten.eliminationDue(6, false, 10));
    // The last of the nine questions, with the smallest number of players that still allows an
    // elimination.
    EXPECT_TRUE(ten.eliminationDue(8, false, 4));
    EXPECT_FALSE(ten.eliminationDue(8, false, 3)) << "three stay";
    EXPECT_FALSE(ten.eliminationDue(7, true, 8)) << "once per question";
    EXPECT_FALSE(table.find("room5")->eliminationDue(4, false, 5));
    // A room that is not in the table has nothing in it.
    const RoomRules& none = table.rules("room7");
    // An unknown name gives null from find, but an empty room from rules, so a caller of rules can
    // use the answer without a check.
    EXPECT_EQ(table.find("room7"), nullptr);
    EXPECT_TRUE(none.seats.empty());
    EXPECT_EQ(none.questions, 0);
    EXPECT_EQ(none.prize(1), 0);
    EXPECT_FALSE(none.eliminationDue(8, false, 10));
}

// A faulty row stops loading with the file, the row and the field, so a designer's slip never
// reaches a player as a room that silently behaves otherwise.
struct BadRow {
    // Names both the test and its temporary file, so it must be unique among the rows and hold
    // only characters that a test name allows.
    const char* name;
    // The field of the second row to replace or drop; a name the row does not have is added to it.
    const char* field;
    const char* value;  // JSON; null drops the field
    // The expected place of the error, with rows counted from 0, so the altered row is /rooms/1.
    const char* where;
    // A piece of the expected message, not the whole of it.
    const char* why;
};

class RoomTableBadRow : public ::testing::TestWithParam<BadRow> {};

TEST_P(RoomTableBadRow, FailsNamingTheFileTheRowAndTheField) {
    const BadRow c = GetParam();
    // Only the second row is altered. The first gives it something to clash with or depend on: a
    // second room5 repeats its name, and unlockAfter refers to it.
    Json table = Json::parse(R"({"rooms": [
        {"name": "room5", "entry": 0, "unlockAfter": "", "unlockEntries": 0, "seats": [4, 5], "minIntelligence": 3,
         "seatsToStart": 3, "questions": 5, "board": "b", "modifiers": "twoOfFive", "arrivalPoints": [3, 2, 1],
         "prizes": [10, 5, 2], "eliminates": false, "eliminationFrom": 0, "eliminationKeeps": 0},
        {"name": "room10", "entry": 30, "unlockAfter": "room5", "unlockEntries": 3, "seats": [6, 10],
         "minIntelligence": 6, "seatsToStart": 5, "questions": 9, "board": "b", "modifiers": "afterFirst",
         "arrivalPoints": [5, 4], "prizes": [50, 40, 30], "eliminates": true, "eliminationFrom": 6,
         "eliminationKeeps": 3}]})");
    // A reference into the table, so the change below is part of what dump writes.
    Json& row = table["rooms"][1];
    // The value is parsed as JSON, so a text needs quotes of its own: "30" with quotes becomes a
    // text, while -30 becomes a number.
    if (c.value) row[c.field] = Json::parse(c.value);
    else row.erase(c.field);
    // The case's name in the file name keeps cases apart when they run at the same time.
    const fs::path file = fs::temp_directory_path() / ("velun-rooms-" + std::string(c.name) + ".json");
    // The unnamed stream is destroyed at the end of this statement, which closes the file before
    // load reads it.
    std::ofstream(file) << table.dump();
    try {
        RoomTable::load(file.string());
        ADD_FAILURE() << "loaded: " << row.dump();
    } catch (const DataError& e) {
        EXPECT_EQ(e.file, file.string());
        EXPECT_EQ(e.where, c.where);
        EXPECT_NE(e.what_.find(c.why), std::string::npos) << e.what();
    }
    fs::remove(file);
}

// Most errors point at the field, but a misspelt one points at the row: prize is added beside the
// untouched prizes, so no known field is at fault. The function at the end names each test after
// its case instead of its index.
INSTANTIATE_TEST_SUITE_P(
    Rows, RoomTableBadRow,
    ::testing::Values(BadRow{"SeatsNotAList", "seats", "6", "/rooms/1/seats", "expected a list"},
                      BadRow{"SeatsTheWrongWayRound", "seats", "[10, 6]", "/rooms/1/seats", "fewest and most"},
                      BadRow{"EntryAsText", "entry", R"("30")", "/rooms/1/entry", "expected an integer"},
                      BadRow{"NegativeEntry", "entry", "-30", "/rooms/1/entry", "not below 0"},
                      BadRow{"MisspeltField", "prize", "[1]", "/rooms/1", "unknown field 'prize'"},
                      BadRow{"MissingField", "questions", nullptr, "/rooms/1/questions", "missing"},
                      BadRow{"TheSameNameTwice", "name", R"("room5")", "/rooms/1/name", "already a room"},
                      BadRow{"UnlockedByNoRoom", "unlockAfter", R"("room3")", "/rooms/1/unlockAfter", "no room"},
                      BadRow{"UnknownModifierDeal", "modifiers", R"("allOfThem")", "/rooms/1/modifiers", "allOfThem"},
                      BadRow{"FourPrizes", "prizes", "[4, 3, 2, 1]", "/rooms/1/prizes", "three places"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RoomTable, AFileThatIsNotATableSaysSo) {
    const fs::path file = fs::temp_directory_path() / "velun-rooms-none.json";
    std::ofstream(file) << R"({"room": []})";
    try {
        RoomTable::load(file.string());
        ADD_FAILURE() << "loaded";
    } catch (const DataError& e) {
        // The file is valid JSON, but its list is called room, so the error points at the rooms
        // list that was not found.
        EXPECT_EQ(e.where, "/rooms");
    }
    fs::remove(file);
}

TEST(CoinGrants, TheShippedPrizesAndABadRow) {
    const CoinGrants grants = CoinGrants::load(kData + CoinGrants::kFile);
    // The lines below read through this pointer, so a null must end the test here.
    ASSERT_NE(grants.fixed(CoinSource::Ad), nullptr);
    EXPECT_EQ(grants.fixed(CoinSource::Ad)->coins, 5);
    EXPECT_EQ(grants.fixed(CoinSource::Rate)->coins, 30);
    EXPECT_EQ(grants.find(CoinSource::Daily, 60)->level, 3);
    EXPECT_EQ(grants.find(CoinSource::Daily, 10), nullptr);
    EXPECT_EQ(grants.byItemName("fcRoulettex15")->coins, 15);
    EXPECT_EQ(grants.byItemName("fcRoulettex05"), nullptr);

    // A bad second row, after a good one.
    const struct {
        const char* row;
        const char* where;
        const char* why;
    } bad[] = {
        {R"({"source": "lottery", "coins": 5, "level": 0, "toast": "", "draw": []})", "/grants/1/source", "lottery"},
        {R"({"source": "daily", "coins": 0, "level": 1, "toast": "", "draw": [1, 9]})", "/grants/1/coins", "at least one"},
        {R"({"source": "daily", "coins": 9, "level": 4, "toast": "", "draw": [1, 9]})", "/grants/1/level", "0 to 3"},
        {R"({"source": "daily", "coins": 9, "level": 1, "toast": ""})", "/grants/1/draw", "missing"},
        {R"({"source": "daily", "coins": 9, "level": 1, "toast": "", "draw": [9]})", "/grants/1/draw", "[lowest, highest]"},
        {R"({"source": "daily", "coins": 9, "level": 1, "toast": "", "draw": [5, 20]})", "/grants", "the draw 5 of the daily"},
        {R"({"source": "daily", "coins": 9, "level": 1, "toast": "", "draw": [12, 20]})", "/grants", "the draw 10 of the daily"},
        {R"({"source": "ad", "coins": 6, "level": 0, "toast": "", "draw": [1, 2]})", "/grants/1/draw", "not drawn"},
    };
    // The daily draws must follow on without overlap or gap. The good row holds 1 to 9, so [5, 20]
    // claims 5 a second time and [12, 20] leaves 10 unclaimed. Both faults lie between rows, so
    // the error points at the whole list.
    for (const auto& c : bad) {
        const fs::path file = fs::temp_directory_path() / "velun-grants-bad.json";
        // The good row comes first, which makes the bad one /grants/1. Each pass writes the same
        // file name anew.
        std::ofstream(file) << R"({"grants": [{"source": "daily", "coins": 60, "level": 3, "toast": "", "draw": [1, 9]}, )"
                            << c.row << "]}";
        try {
            CoinGrants::load(file.string());
            ADD_FAILURE() << "loaded " << c.row;
        } catch (const DataError& e) {
            EXPECT_EQ(e.file, file.string()) << c.row;
            EXPECT_EQ(e.where, c.where) << c.row;
            EXPECT_NE(e.what_.find(c.why), std::string::npos) << e.what();
        }
        fs::remove(file);
    }
}

}  // namespace
}  // namespace velun::test
