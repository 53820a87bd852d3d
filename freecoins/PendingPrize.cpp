#include "freecoins/PendingPrize.h"

#include "platform/Math.h"
#include "platform/ProfileStore.h"

namespace velun {

void recordPendingPrize(ProfileStore& profile, const std::string& item) { profile.setString(kPendingPrizeKey, item); }

void clearPendingPrize(ProfileStore& profile) {
    if (!profile.getString(kPendingPrizeKey).empty()) profile.setString(kPendingPrizeKey, "");
}

int pendingPrizeCoins(const std::string& item) {
    // Only what the wheel and the cards can draw: the key is no way to mint coins.
    for (int coins : {5, 10, 15, 20, 25, 30})
        if (item == "fcRoulettex" + std::to_string(coins)) return coins;
    for (int coins : {9, 30, 60})
        if (item == "fcDailyx" + std::to_string(coins)) return coins;
    return 0;
}

int settlePendingPrize(ProfileStore& profile) {
    const int coins = pendingPrizeCoins(profile.getString(kPendingPrizeKey));
    clearPendingPrize(profile);
    if (coins > 0) profile.setInt("velun-coins", saturatingAdd(profile.getInt("velun-coins"), coins));
    return coins;
}

}  // namespace velun
