#include <gtest/gtest.h>

#include "match/controller.h"
#include "menu/menuController.h"
#include "menu/roomsController.h"
#include "menu/tController.h"
#include "tests/menu/MenuSession.h"

namespace velun::test {
namespace {

bool matchOver() {
    return controller::instance && controller::instance->uiGetCoinsAndGoBackToMenuText &&
           controller::instance->uiGetCoinsAndGoBackToMenuText->activeInHierarchy();
}

// A new user plays the free room three times, finds the larger room open at the next visit, pays
// for it and starts a match there.
TEST(MenuJourney, ThreeFreeMatchesOpenRoom10WhichTakesThirtyCoinsAndStartsItsMatch) {
    MemoryProfileStore store;
    MenuSession m(store, 21, 0.8);
    m.waitForMenu();
    ASSERT_TRUE(tController::instance->isOnOff);
    while (tController::instance->isOnOff) m.tap("ui/tutorial/next");
    m.run(1);

    for (int match = 0; match < 3; ++match) {
        Object* lock = m.find("ui/rooms/room10/room10/lock");
        ASSERT_TRUE(lock->activeSelf()) << "visit " << match;
        EXPECT_TRUE(lock->child(match)->activeSelf()) << "visit " << match;

        const int coins = store.getInt("velun-coins");
        m.tap("ui/rooms/room5/room5");
        ASSERT_TRUE(m.stepUntil([&] { return m.engine().sceneName() == "game"; }, 10)) << "match " << match;
        EXPECT_EQ(store.getString("velun-room"), "room5");
        EXPECT_EQ(store.getInt("velun-userPlayedRoom5ThreeTime"), match + 1);
        ASSERT_TRUE(m.stepUntil(matchOver, 600)) << "match " << match << " never ended";
        m.run(0.6);
        m.tap("ui/backToMenu");
        ASSERT_TRUE(m.stepUntil([&] { return m.engine().sceneName() == "menu"; }, 10));
        m.waitForMenu();
        EXPECT_FALSE(tController::instance->isOnOff);
        EXPECT_GE(store.getInt("velun-coins"), coins) << "the free room pays prizes and charges nothing";
        m.run(8);
        EXPECT_EQ(menuController::instance->coins->text, m.shaped(std::to_string(store.getInt("velun-coins"))));
    }

    EXPECT_FALSE(m.find("ui/rooms/room10/room10/lock")->activeSelf());
    const int coins = store.getInt("velun-coins");
    ASSERT_GE(coins, 30);
    const double t = m.now();
    m.tap("ui/rooms/room10/room10");
    EXPECT_EQ(store.getInt("velun-coins"), coins - 30);
    EXPECT_EQ(store.getString("velun-room"), "room10");
    EXPECT_EQ(store.getInt("velun-userPlayedRoom10ThreeTime"), 1);
    EXPECT_TRUE(m.toasts(t).empty());
    ASSERT_TRUE(m.stepUntil([&] { return m.engine().sceneName() == "game"; }, 10));
    auto seated = [] { return controller::instance && controller::instance->gAllPlayers.size() >= 6; };
    ASSERT_TRUE(m.stepUntil(seated, 120)) << "the ten-seat room never filled";
}

}  // namespace
}  // namespace velun::test
