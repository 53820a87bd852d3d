#pragma once
#include <string>
#include <vector>

#include "platform/ProfileStore.h"

namespace velun {

// What the game reads from the profile is checked once, at start, before any arithmetic: a row out of
// its range or of the wrong kind (or one the store could not read at all) is set back to its first-run
// value alone, and the rest of the profile is kept. Counts and coins are held far enough below the
// 32-bit limit that no sum the game makes can overflow; names are capped as the keyboard caps typing.
struct MendedValue {
    std::string key;
    std::string why;
};

// `unreadable` lists keys whose rows the store left out; `rooms` names the game's rooms (the room
// table's), the values the chosen room may hold. Returns what was written back, for the log and the
// player.
std::vector<MendedValue> mendStoredValues(ProfileStore& store, const std::vector<std::string>& unreadable,
                                          const std::vector<std::string>& rooms);

// The longest nickname the keyboard lets a player type, in UTF-16 units.
inline constexpr int kLongestNickname = 10;
// A count or a balance beyond this is taken for a damaged row.
inline constexpr int kMostCount = 1'000'000'000;

}  // namespace velun
