#include <gtest/gtest.h>

#include "freecoins/PendingPrize.h"
#include "platform/headless/MemoryProfileStore.h"
#include "stage/CoinGrants.h"

namespace velun::test {
namespace {

// Only a prize the wheel or the cards can draw is paid at start; anything else in the key (a hand-
// edited profile, a grant of another kind) pays nothing and is cleared all the same.
TEST(PendingPrize, PaysOnlyWhatTheWheelOrTheCardsCanDrawAndClearsTheKey) {
    const std::pair<const char*, int> cases[] = {
        {"fcRoulettex5", 5}, {"fcRoulettex30", 30}, {"fcDailyx9", 9}, {"fcDailyx60", 60},
        {"fcDailyx10", 0},   {"fcRoulettex35", 0},  {"fcAd", 0},      {"fcRate", 0},
        {"fcRoulettex05", 0}, {"fcDailyx60 ", 0},   {"", 0},
    };
    const CoinGrants grants = CoinGrants::load(std::string(VELUN_SOURCE_DIR) + "/data/" + CoinGrants::kFile);
    for (const auto& [item, coins] : cases) {
        MemoryProfileStore store;
        store.setInt("velun-coins", 40);
        store.setString(kPendingPrizeKey, item);
        EXPECT_EQ(settlePendingPrize(store, grants), coins) << item;
        EXPECT_EQ(store.getInt("velun-coins"), 40 + coins) << item;
        EXPECT_EQ(store.getString(kPendingPrizeKey), "") << item;
        EXPECT_EQ(settlePendingPrize(store, grants), 0) << "once";
    }
}

}  // namespace
}  // namespace velun::test
