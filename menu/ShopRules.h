#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"

namespace velun {

// What the skin shop and the nickname keyboard decide, apart from the scene.

constexpr int kRenamePrice = 100;
constexpr std::size_t kNicknameMax = 10;

// The celebration a skin bought at `price` earns: 1, 2 or 3, or 0 for none.
int celebrationLevel(int price);

// How a celebration level moves the avatar: breathing pace and number of dot bursts.
struct HappinessLevel {
    float speedMin = 0, speedMax = 0;
    int burstsMin = 0, burstsMax = 0;
};
// False for a level outside 1 to 3.
bool happinessLevel(int level, HappinessLevel& out);

// Whether one more key still types into a name this long (in UTF-16 units, the unit of its limits).
bool nicknameTakesMore(std::string_view typed);

// Text typed on a physical keyboard, cut into characters (code points, as UTF-8), each written as the
// game's keys write it: Arabic yeh and kaf as the Persian letters, Latin and Arabic digits as Persian ones.
std::vector<std::string> typedCharacters(std::string_view utf8);

enum class Naming { TooShort, Free, Paid, NoMoney };
// What confirming `typed` does, given the stored nickname and the balance.
Naming namingOutcome(std::string_view typed, std::string_view stored, int coins);

enum class SkinButton { Price, Choose, Hidden };
// The skin button for the skin on show: its price, "choose", or hidden when it is the selected one.
SkinButton skinButtonLook(bool owned, bool selected);

// The button colour of a skin for sale: black moved 21 % of the way toward yellow.
Color skinDarkYellow();

}  // namespace velun
