#include "freecoins/PendingPrize.h"

#include "platform/ProfileStore.h"
#include "stage/CoinGrants.h"
#include "stage/Wallet.h"

namespace velun {

void recordPendingPrize(ProfileStore& profile, const CoinGrant& prize) {
    profile.setString(kPendingPrizeKey, prize.itemName());
}

void clearPendingPrize(ProfileStore& profile) {
    if (!profile.getString(kPendingPrizeKey).empty()) profile.setString(kPendingPrizeKey, "");
}

const CoinGrant* pendingPrize(const CoinGrants& grants, const std::string& item) {
    const CoinGrant* prize = grants.byItemName(item);
    if (!prize || (prize->kind != CoinSource::Roulette && prize->kind != CoinSource::Daily)) return nullptr;
    return prize;
}

int settlePendingPrize(ProfileStore& profile, const CoinGrants& grants) {
    const CoinGrant* prize = pendingPrize(grants, profile.getString(kPendingPrizeKey));
    clearPendingPrize(profile);
    if (!prize) return 0;
    Wallet(profile).add(prize->coins);
    return prize->coins;
}

}  // namespace velun
