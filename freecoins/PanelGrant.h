#pragma once
#include <string>

namespace velun {

// Pays a panel's prize through the menu's coin grant, by its free item name ("fcDailyx30"). The
// grant is reached by name, so a scene without the menu's driver still runs; false (and a warning
// in the log) when there was nobody to pay.
bool grantFreeCoins(const std::string& item);

// The line a panel's title says once its prize is won ("۱۵ تا سکه بردی :)"), unshaped.
std::string wonLine(int coins);

}  // namespace velun
