#include <gtest/gtest.h>

#include "freecoins/AD.h"
#include "match/controller.h"
#include "menu/menuController.h"
#include "tests/freecoins/FreeCoinsStage.h"

namespace velun::test {
namespace {

// Whoever pays, the menu's coin count ends on the balance: a video's grant while the menu is up
// (the advert pays the wallet and nobody tells the menu but the wallet's signal), and a podium
// prize paid in a match, shown once the menu is back.
void grantThenPodium(std::uint64_t seed, bool& podium) {
    MemoryProfileStore store;
    FreeCoinsStage s(store, seed);
    s.menu.session.settings.set("autoplay", 1.0);  // the user answers rightly, and reaches the podium
    s.worldTimeSays("2024-03-07T20:00:00");
    ASSERT_TRUE(s.waitForButtons());
    auto shows = [&](int coins) {
        return menuController::instance && menuController::instance->coins &&
               menuController::instance->coins->text == s.menu.shaped(std::to_string(coins));
    };
    ASSERT_TRUE(s.menu.stepUntil([&] { return shows(60); }, 20));

    ASSERT_TRUE(s.menu.stepUntil([] { return AD::instance && AD::instance->rewardedReady(); }, 10));
    s.menu.tap("ui/freeCoins/ad");
    ASSERT_TRUE(s.menu.stepUntil([&] { return store.getInt("velun-coins") == 65; }, 5)) << "the video paid";
    EXPECT_TRUE(s.menu.stepUntil([&] { return shows(65); }, 10)) << "the count eased to the grant";

    s.menu.tap("ui/rooms/room5/room5");
    ASSERT_TRUE(s.menu.stepUntil([&] { return s.menu.engine().sceneName() == "game"; }, 10));
    auto over = [] {
        return controller::instance && controller::instance->uiGetCoinsAndGoBackToMenuText &&
               controller::instance->uiGetCoinsAndGoBackToMenuText->activeInHierarchy();
    };
    ASSERT_TRUE(s.menu.stepUntil(over, 600)) << "the match never ended";
    const int balance = store.getInt("velun-coins");
    podium = balance > 65;
    if (!podium) return;  // the user came fourth or fifth: another seed
    s.menu.run(0.6);
    s.menu.tap("ui/backToMenu");
    ASSERT_TRUE(s.menu.stepUntil([&] { return s.menu.engine().sceneName() == "menu"; }, 10));
    EXPECT_TRUE(s.menu.stepUntil([&] { return shows(balance); }, 30)) << "the count eased to the prize";
}

TEST(CoinWidget, AFreeCoinGrantAndAPodiumPrizeBothReachTheShownNumber) {
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        bool podium = false;
        grantThenPodium(seed, podium);
        if (podium || HasFatalFailure()) return;
    }
    FAIL() << "no seed brought the user to the podium";
}

}  // namespace
}  // namespace velun::test
