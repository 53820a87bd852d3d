/*
 * Pins the exact text of profile keys by comparing what the builders return with literals written
 * out in full, then checks that a room's entry count can be told from other keys by its text
 * alone.
 */
#include <gtest/gtest.h>

#include "stage/ProfileKeys.h"

namespace velun::test {
namespace {

// Stored profiles hold these texts: a builder that changed one would lose the player's values.
TEST(ProfileKeys, BuiltKeysAreTheStoredTexts) {
    const std::pair<std::string, const char*> cases[] = {
        {key::skin(0), "velun-skin0"},
        {key::skin(12), "velun-skin12"},
        {key::freeCoinsDate("roulette"), "velun-freeCoinsDateroulette"},
        {key::freeCoinsTime("ad"), "velun-freeCoinsTimead"},
        {key::question(50), "velun-question50"},
        {key::name(59), "velun-name59"},
        {key::notificationQuit("2"), "velun-notificationQuit2"},
        {key::roomEntries("room5"), "velun-userPlayedRoom5ThreeTime"},
        {key::roomEntries("room10"), "velun-userPlayedRoom10ThreeTime"},
        {key::roomEntries("roomProMax"), "velun-userPlayedRoomProMaxThreeTime"},
    };
    for (const auto& [built, stored] : cases) EXPECT_EQ(built, stored);
}

TEST(ProfileKeys, RoomEntryCountsAreKnownByTheirShape) {
    // The text needs its opening, a room and its ending: the first refusal below names no room
    // between the two, and the second stops before ThreeTime.
    EXPECT_TRUE(key::isRoomEntries("velun-userPlayedRoom5ThreeTime"));
    EXPECT_TRUE(key::isRoomEntries(key::roomEntries("roomProMax")));
    EXPECT_FALSE(key::isRoomEntries("velun-userPlayedThreeTime"));
    EXPECT_FALSE(key::isRoomEntries("velun-userPlayedRoom5"));
    EXPECT_FALSE(key::isRoomEntries(key::coins));
}

}  // namespace
}  // namespace velun::test
