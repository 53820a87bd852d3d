/*
 * Checks how a wallet changes the coins in a profile and what it announces. Each test puts a
 * balance into a store in memory, runs add, spend or grant through a Wallet over that store, and
 * then reads the store back. The announcements are shared by the wallets of all profiles, so
 * listeners compare the store's address to pick out their own. Where a test must show that nothing
 * was written, it commits the starting balance first.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "platform/headless/MemoryProfileStore.h"
#include "stage/ProfileKeys.h"
#include "stage/Wallet.h"

namespace velun::test {
namespace {

// Owns subscriptions: a listener registered with it is called only while it lives.
struct Listener : Living {};

// Records what the wallet announced.
struct Heard {
    Listener owner;
    std::vector<int> balances;
    std::vector<int> prizes;
    // The listeners keep this object's address and refer to the store, so a Heard must stay where
    // it was built and must not outlive the store.
    explicit Heard(const ProfileStore& mine) {
        Wallet::changed.listen(owner, [this, &mine](const ProfileStore& p, int balance) {
            if (&p == &mine) balances.push_back(balance);
        });
        Wallet::granted.listen(owner, [this, &mine](const ProfileStore& p, const CoinGrant& g) {
            if (&p == &mine) prizes.push_back(g.coins);
        });
    }
};

TEST(Wallet, AddsSaturatingAndAnnouncesEachNewBalance) {
    const struct {
        int start, add, after;
    } cases[] = {{60, 5, 65}, {0, 1, 1}, {Wallet::kMostCoins - 1, 5, Wallet::kMostCoins},
                 {Wallet::kMostCoins - 3, INT_MAX, Wallet::kMostCoins}};
    // The last case would overflow an int if simply added; it must stop at kMostCoins instead.
    for (const auto& c : cases) {
        MemoryProfileStore store;
        store.setInt(key::coins, c.start);
        Heard heard(store);
        Wallet(store).add(c.add);
        EXPECT_EQ(store.getInt(key::coins), c.after) << c.start << " + " << c.add;
        // One announcement for each add, carrying the balance as stored, not the amount asked for.
        EXPECT_EQ(heard.balances, std::vector<int>{c.after}) << c.start << " + " << c.add;
    }
}

// Past the most the profile keeps, a balance would be taken for damage at the next start and set
// back to 60; and one already there (a profile edited by hand) is not lowered by a prize.
TEST(Wallet, NothingOrLessThanNothingAddsNothingAndAFullWalletTakesNoMore) {
    const struct {
        int start, add;
    } cases[] = {{60, 0}, {60, -5}, {60, INT_MIN}, {Wallet::kMostCoins, 5}, {INT_MAX, 5}};
    for (const auto [start, amount] : cases) {
        MemoryProfileStore store;
        store.setInt(key::coins, start);
        // Clears the pending mark left by the setup, so hasPending below can only tell of the add.
        store.commit();
        Heard heard(store);
        Wallet(store).add(amount);
        EXPECT_EQ(store.getInt(key::coins), start) << amount;
        EXPECT_FALSE(store.hasPending()) << amount;
        EXPECT_TRUE(heard.balances.empty()) << amount;
    }
}

TEST(Wallet, ASpendThatCannotBePaidSaysSoAndChangesNothing) {
    const struct {
        int balance, price;
        bool paid;
        int after;
    } cases[] = {{30, 30, true, 0}, {29, 30, false, 29}, {0, 1, false, 0}, {100, 0, true, 100}, {5, INT_MAX, false, 5}};
    for (const auto& c : cases) {
        MemoryProfileStore store;
        store.setInt(key::coins, c.balance);
        store.commit();
        Heard heard(store);
        Wallet wallet(store);
        // Asked before the spend, which changes the answer: once 30 of 30 coins are paid, the same
        // price can no longer be met.
        EXPECT_EQ(wallet.canPay(c.price), c.paid) << c.balance << " - " << c.price;
        EXPECT_EQ(wallet.spend(c.price), c.paid) << c.balance << " - " << c.price;
        EXPECT_EQ(store.getInt(key::coins), c.after) << c.balance << " - " << c.price;
        // A refused spend, or one of nothing, leaves the profile untouched and tells nobody.
        const bool wrote = c.paid && c.price > 0;
        EXPECT_EQ(store.hasPending(), wrote) << c.balance << " - " << c.price;
        EXPECT_EQ(heard.balances.size(), wrote ? 1u : 0u) << c.balance << " - " << c.price;
    }
}

TEST(Wallet, ADamagedNegativeBalanceCountsAsNothing) {
    MemoryProfileStore store;
    store.setInt(key::coins, -40);
    Wallet wallet(store);
    EXPECT_EQ(wallet.balance(), 0);
    EXPECT_FALSE(wallet.spend(1));
    // The add starts from 0, not from the stored -40, so the profile ends at 5 and not at -35.
    wallet.add(5);
    EXPECT_EQ(store.getInt(key::coins), 5);
}

TEST(Wallet, AGrantPaysThenAnnouncesThePrizeAfterTheBalance) {
    MemoryProfileStore store;
    store.setInt(key::coins, 60);
    // Both listeners write to one list, since separate lists could not show which announcement
    // came first.
    std::vector<std::string> order;
    Listener owner;
    Wallet::changed.listen(owner, [&](const ProfileStore& p, int b) {
        if (&p == &store) order.push_back("balance " + std::to_string(b));
    });
    Wallet::granted.listen(owner, [&](const ProfileStore& p, const CoinGrant& g) {
        if (&p == &store) order.push_back("prize " + std::to_string(g.coins));
    });
    CoinGrant prize;
    prize.coins = 9;
    Wallet(store).grant(prize);
    EXPECT_EQ(order, (std::vector<std::string>{"balance 69", "prize 9"}));
}

TEST(Wallet, AListenerEndsWithItsOwnerAndHearsOnlyItsOwnProfile) {
    MemoryProfileStore mine, other;
    int heard = 0;
    {
        // The inner block ends the owner's life before the last add, while the counter outside it
        // lives on.
        Listener owner;
        // Both adds reach this listener, but the one to the other profile counts as 0.
        Wallet::changed.listen(owner, [&](const ProfileStore& p, int) { heard += &p == &mine; });
        Wallet(other).add(1);
        Wallet(mine).add(1);
        EXPECT_EQ(heard, 1);
    }
    Wallet(mine).add(1);
    EXPECT_EQ(heard, 1) << "the owner is gone";
}

}  // namespace
}  // namespace velun::test
