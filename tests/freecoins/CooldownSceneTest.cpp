#include <gtest/gtest.h>

#include "tests/freecoins/FreeCoinsStage.h"

namespace velun::test {
namespace {

constexpr int k10h = 10 * 3600;

void usedAt(MemoryProfileStore& store, const std::string& source, const std::string& date,
            const std::string& time) {
    FreeCoinsStage::prepare(store);
    store.setString("velun-freeCoinsDate" + source, date);
    store.setString("velun-freeCoinsTime" + source, time);
}

TEST(Cooldown, CountsDownOnTheButtonAndBecomesReadyWhenTheCooldownIsOver) {
    MemoryProfileStore store;
    usedAt(store, "ad", "2024-3-7", "10:0:0");
    FreeCoinsStage s(store);
    s.worldTimeSays("2024-03-07T10:00:50");
    ASSERT_TRUE(s.waitForButtons());
    ASSERT_TRUE(s.menu.stepUntil([&] { return s.clock().iOnlineTime2sec == k10h + 60; }, 30));
    EXPECT_EQ(s.shownText("ad"), s.menu.shaped("۲:۰۰"));
    EXPECT_FALSE(s.readyShown("ad"));
    ASSERT_TRUE(s.menu.stepUntil([&] { return s.clock().iOnlineTime2sec == k10h + 179; }, 130));
    EXPECT_EQ(s.shownText("ad"), s.menu.shaped("۱"));
    ASSERT_TRUE(s.menu.stepUntil([&] { return s.clock().iOnlineTime2sec == k10h + 180; }, 2));
    EXPECT_EQ(s.shownText("ad"), "");
    EXPECT_TRUE(s.readyShown("ad"));
    EXPECT_EQ(s.record(0).iTimeDiffrence, 180);
}

TEST(Cooldown, YesterdaysUseJustBeforeMidnightCountsAcrossIt) {
    MemoryProfileStore store;
    usedAt(store, "ad", "2024-3-7", "23:59:0");
    FreeCoinsStage s(store);
    s.worldTimeSays("2024-03-08T00:00:55");
    ASSERT_TRUE(s.waitForButtons());
    ASSERT_TRUE(s.menu.stepUntil([&] { return s.clock().iOnlineTime2sec == 60; }, 10));
    EXPECT_EQ(s.record(0).iTimeDiffrence, 120);
    EXPECT_TRUE(s.record(0).itsNewDay);
    EXPECT_EQ(s.shownText("ad"), s.menu.shaped("۱:۰۰"));
}

// Two days away are two days: a roulette used late on one day is ready two days later at night.
TEST(Cooldown, DaysAwayCountInFull) {
    MemoryProfileStore store;
    usedAt(store, "roulette", "2024-2-28", "23:0:0");
    store.setString("velun-freeCoinsDatedaily", "2023-12-30");
    FreeCoinsStage s(store);
    s.worldTimeSays("2024-03-01T02:00:00");
    ASSERT_TRUE(s.waitForButtons());
    EXPECT_TRUE(s.readyShown("roulette"));
    EXPECT_EQ(s.shownText("roulette"), "");
    EXPECT_NEAR(s.record(1).iTimeDiffrence, 2 * 86400 + 7200 - 82800, 5);
    EXPECT_TRUE(s.readyShown("daily"));
}

TEST(Cooldown, RecordsComeUpOnePerTickAfterTheClockLoadsAndTheirButtonsOnlyThenShow) {
    MemoryProfileStore store;
    FreeCoinsStage s(store);
    s.worldTimeSays("2024-03-07T12:00:00");
    auto shown = [&] {
        int n = 0;
        for (std::size_t i = 0; i < 4; ++i) n += s.record(i).gFreeCoinsAnim->getBool("anim");
        return n;
    };
    ASSERT_TRUE(s.waitForClock());
    EXPECT_EQ(shown(), 0);
    for (int tick = 1; tick <= 4; ++tick) {
        const int at = s.clock().iOnlineTime2sec;
        ASSERT_TRUE(s.menu.stepUntil([&] { return s.clock().iOnlineTime2sec > at; }, 2));
        EXPECT_EQ(shown(), tick);
        EXPECT_EQ(fcController::instance->iFCturn, tick);
        EXPECT_TRUE(s.record(static_cast<std::size_t>(tick - 1)).gFreeCoinsAnim->getBool("anim"));
    }
    // Never used: ready from the first processing on.
    for (const char* b : {"ad", "roulette", "daily", "rate"}) EXPECT_TRUE(s.readyShown(b)) << b;
}

TEST(Cooldown, ANeverUsedSourceIsNotNudgedButAReadyUsedOneIs) {
    MemoryProfileStore store;
    usedAt(store, "roulette", "2024-3-6", "9:0:0");
    FreeCoinsStage s(store, 7);
    s.worldTimeSays("2024-03-07T12:00:00");
    ASSERT_TRUE(s.waitForButtons());
    bool adShook = false, rouletteShook = false;
    for (int i = 0; i < 60 * 40; ++i) {
        s.menu.session.step();
        adShook |= s.record(0).gFreeCoinsAnim->currentState() == "freeCoins shake";
        rouletteShook |= s.record(1).gFreeCoinsAnim->currentState() == "freeCoins shake";
    }
    EXPECT_FALSE(adShook);
    EXPECT_TRUE(rouletteShook) << "3 chances in 8 a second for 40 seconds";
    EXPECT_TRUE(s.readyShown("roulette"));
}

TEST(Cooldown, TheDisplayFreezesWhileTheClockIsFetchedAgain) {
    MemoryProfileStore store;
    usedAt(store, "ad", "2024-3-7", "12:0:0");
    FreeCoinsStage s(store);
    s.worldTimeSays("2024-03-07T12:00:10");
    ASSERT_TRUE(s.waitForButtons());
    s.rule("/api/timezone/Asia/Tehran", true);
    s.menu.engine().queueApp(AppEvent::FocusGained);
    s.menu.session.step();
    const std::string frozen = s.shownText("ad");
    ASSERT_NE(frozen, "");
    s.menu.run(3);
    EXPECT_EQ(s.shownText("ad"), frozen);
    EXPECT_EQ(fcController::instance->iFCturn, 0);
}

}  // namespace
}  // namespace velun::test
