#pragma once
#include "stage/CoinGrant.h"
#include "stage/Signal.h"

namespace velun {

class ProfileStore;

// The player's coins, the only writer of the balance in the profile. Sums saturate at the largest
// balance the profile keeps and the balance never goes below zero. Every change is announced, so the
// coin widgets show it without each payer telling them.
class Wallet {
public:
    // The profile's check at start takes a larger balance for a damaged row and sets it back to the
    // first-run 60, so a sum stops here rather than at the largest int.
    static constexpr int kMostCoins = 1'000'000'000;

    explicit Wallet(ProfileStore& profile) : profile_(profile) {}

    int balance() const;
    bool canPay(int coins) const { return coins <= 0 || balance() >= coins; }
    // Adds `coins` (nothing for 0 or less), stopping at kMostCoins; a balance already beyond it stays.
    void add(int coins);
    // Takes `coins` when the balance covers them and says so; when it does not, nothing changes.
    bool spend(int coins);
    // The balance of a new player, before anything was earned or spent.
    void startWith(int coins);
    // Pays a free-coin source's prize and announces it, for the feedback that goes with it.
    void grant(const CoinGrant& prize);

    // A balance changed: the profile it is kept in, and the new balance.
    static Signal<const ProfileStore&, int> changed;
    // A free-coin prize was paid (after `changed`).
    static Signal<const ProfileStore&, const CoinGrant&> granted;

private:
    void store(int coins);
    ProfileStore& profile_;
};

}  // namespace velun
