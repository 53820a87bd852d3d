#include "stage/Wallet.h"

#include <algorithm>

#include "platform/Math.h"
#include "platform/ProfileStore.h"
#include "stage/ProfileKeys.h"

namespace velun {

Signal<const ProfileStore&, int> Wallet::changed;
Signal<const ProfileStore&, const CoinGrant&> Wallet::granted;

// A damaged row could hold less than nothing; it counts as nothing.
int Wallet::balance() const { return std::max(0, profile_.getInt(key::coins)); }

void Wallet::add(int coins) {
    const int now = balance();
    if (coins <= 0 || now >= kMostCoins) return;
    store(std::min(saturatingAdd(now, coins), kMostCoins));
}

bool Wallet::spend(int coins) {
    if (!canPay(coins)) return false;
    if (coins > 0) store(balance() - coins);
    return true;
}

void Wallet::startWith(int coins) { store(std::max(0, coins)); }

void Wallet::grant(const CoinGrant& prize) {
    add(prize.coins);
    granted.emit(profile_, prize);
}

void Wallet::store(int coins) {
    profile_.setInt(key::coins, coins);
    changed.emit(profile_, coins);
}

}  // namespace velun
