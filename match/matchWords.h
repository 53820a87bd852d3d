#pragma once
#include <string>

namespace velun {

// What the match tells the user in words, unshaped (in logical order).

// A place as a Persian ordinal: 1 gives "اول", 7 gives "هفتم".
std::string placeName(int place);
// The toast of the user's elimination, with the place the user leaves in.
std::string eliminationNotice(int place);
// The lines under the podium: the user's place, its points and what it won; with `tie`, a second
// line with the rule that ranked equal scores.
std::string podiumWords(int place, int prize, int points = -1, bool tie = false);
// What the podium says of equal scores.
inline const char* tieRule = "امتیاز برابر؟ هر کی سریع‌تر جواب داده، بالاتره";
// The result shown to an eliminated user: place among how many, points, and the entry fee lost.
std::string eliminationResult(int place, int of, int points, int fee);
// A podium rank before a name: "1. name".
std::string rankedName(int rank, const std::string& name);
// The back-to-menu caption when the user won nothing: it must not offer coins to collect.
inline const char* backToMenuWithoutPrize = "برگشت به منو";

}  // namespace velun
