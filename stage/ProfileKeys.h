#pragma once
#include <string>
#include <string_view>

// Every key of the player's profile, named once. The texts are what stored profiles hold: never
// change one, or a profile kept on a phone loses that value.
namespace velun::key {

// First-run blocks: the first sets up the player, the second the free-coin sources.
inline constexpr const char* firstInstall = "itsFirsTimeUserInstallOurGame";
inline constexpr const char* firstInstall2 = "itsFirsTimeUserInstallOurGame2";

inline constexpr const char* playerName = "velun-playername";
// Written by the wallet alone (stage/Wallet.h).
inline constexpr const char* coins = "velun-coins";
inline constexpr const char* playerSkin = "player-skin";
inline constexpr const char* tutorials = "velun-tutorials";
inline constexpr const char* rateUs = "velun-rateUs";
// The room of the match about to start.
inline constexpr const char* room = "velun-room";
// Set while a rewarded advert asked for by the "ad" source has not paid yet.
inline constexpr const char* freeCoin = "velun-freeCoin";
inline constexpr const char* aiPossibility = "velun-aiPossibility";
inline constexpr const char* superboss = "velun-superboss";
// The next free slot of the opponents' recent names.
inline constexpr const char* nextName = "iVelun-name";
inline constexpr const char* notificationAd = "velun-notificationAd";
inline constexpr const char* notificationRoulette = "velun-notificationRoulette";
inline constexpr const char* notificationDaily = "velun-notificationDaily";
inline constexpr const char* pendingEntry = "velun-pendingEntry";
inline constexpr const char* pendingPrize = "velun-pendingPrize";
inline constexpr const char* onlineTimeLatest = "velun-onlineTimeLatest";
inline constexpr const char* leftMatch = "velun-leftMatch";
inline constexpr const char* music = "music";
inline constexpr const char* sounds = "sounds";
inline constexpr const char* vibrates = "vibrates";
// Numbers of the next screenshot files of the developer tools.
inline constexpr const char* tutorialShot = "asd";
inline constexpr const char* screenshot = "scr";

// Prefixes of the keys built below, for code that checks every key of a family.
inline constexpr const char* skinPrefix = "velun-skin";
inline constexpr const char* freeCoinsDatePrefix = "velun-freeCoinsDate";
inline constexpr const char* freeCoinsTimePrefix = "velun-freeCoinsTime";
inline constexpr const char* questionPrefix = "velun-question";
inline constexpr const char* namePrefix = "velun-name";
inline constexpr const char* notificationPrefix = "velun-notification";

// 1 when skin `n` is owned.
std::string skin(int n);
// Online date and time of day of the last use of a free-coin source ("ad", "roulette", ...).
std::string freeCoinsDate(std::string_view source);
std::string freeCoinsTime(std::string_view source);
// The bank line drawn for question slot `n` of the latest match.
std::string question(int n);
// Recent opponent name `n` (0 to 59).
std::string name(int n);
// The come-back reminder of channel `channel` ("1", "2", "3").
std::string notificationQuit(std::string_view channel);
// The count of accepted entries into a room: "room10" counts under "velun-userPlayedRoom10ThreeTime".
std::string roomEntries(std::string_view room);
bool isRoomEntries(std::string_view key);

}  // namespace velun::key
