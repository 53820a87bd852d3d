#include <gtest/gtest.h>

#include "freecoins/fcDaily.h"
#include "freecoins/fcNotoficationer.h"
#include "freecoins/fcRoulette.h"
#include "tests/freecoins/FreeCoinsStage.h"

namespace velun::test {
namespace {

const std::string kClockUnbelievable = "ساعتی که سرور داد درست نبود، کمی بعد دوباره امتحان کن :(";

// One menu visit on the kept profile, with the world-time service saying `online`.
struct Visit : FreeCoinsStage {
    Visit(MemoryProfileStore& store, const std::string& online) : FreeCoinsStage(store) { worldTimeSays(online); }
    void spin() {
        menu.tap("ui/freeCoins/roulette");
        menu.run(1.5);
        menu.tap("ui/roulette/wheel");
        menu.run(12);
    }
    void turnACard() {
        menu.tap("ui/freeCoins/daily");
        menu.run(2);
        menu.tap("ui/dailyCards/cart1");
        menu.run(12);
    }
    std::vector<Json> scheduled() {
        std::vector<Json> out;
        for (auto& e : menu.events("notify"))
            if (e["op"] == "schedule") out.push_back(e);
        return out;
    }
};

// Three visits: the real time T0, the service set a day back, then ten minutes after T0. The two
// sources used at T0 pay once: the day back is not believed (the row says why and nothing is
// stamped again), and ten minutes on both still count down from T0.
TEST(ClockSetBack, MovingTheWorldClockBackAndForwardPaysNothingAgain) {
    MemoryProfileStore store;
    {
        Visit v(store, "2026-12-23T12:00:00");
        ASSERT_TRUE(v.waitForButtons());
        v.spin();
        v.turnACard();
    }
    const int paid = store.getInt("velun-coins");
    ASSERT_GT(paid, 60 + 5 + 9 - 1) << "the wheel and a card paid";
    const std::string rouletteDate = store.getString("velun-freeCoinsDateroulette");
    const std::string rouletteTime = store.getString("velun-freeCoinsTimeroulette");
    ASSERT_EQ(rouletteDate, "2026-12-23");
    {
        Visit v(store, "2026-12-22T12:00:00");
        ASSERT_TRUE(v.menu.stepUntil([&] { return v.clock().failing(); }, 30));
        EXPECT_FALSE(v.loaded()) << "a day behind the latest believed time is not believed";
        v.menu.run(2);
        for (const char* source : {"roulette", "daily"}) {
            const double since = v.menu.now();
            v.menu.tap(std::string("ui/freeCoins/") + source);
            v.menu.run(0.2);
            EXPECT_EQ(v.menu.toasts(since), std::vector<std::string>{kClockUnbelievable}) << source;
        }
        v.menu.run(60);
        EXPECT_TRUE(v.scheduled().empty());
    }
    EXPECT_EQ(store.getString("velun-freeCoinsDateroulette"), rouletteDate);
    EXPECT_EQ(store.getString("velun-freeCoinsTimeroulette"), rouletteTime);
    EXPECT_EQ(store.getString("velun-freeCoinsDatedaily"), "2026-12-23");
    {
        Visit v(store, "2026-12-23T12:10:00");
        ASSERT_TRUE(v.waitForButtons());
        EXPECT_FALSE(v.readyShown("roulette"));
        EXPECT_FALSE(v.readyShown("daily"));
        for (const char* source : {"roulette", "daily"}) {
            const double since = v.menu.now();
            v.menu.tap(std::string("ui/freeCoins/") + source);
            v.menu.run(0.2);
            const auto told = v.menu.toasts(since);
            ASSERT_EQ(told.size(), 1u) << source;
            EXPECT_TRUE(told[0].starts_with("باید")) << told[0];
        }
        EXPECT_FALSE(fcRoulette::instance->isOnOff);
        EXPECT_FALSE(fcDaily::instance->isOnOff);
    }
    EXPECT_EQ(store.getInt("velun-coins"), paid);
}

// Answers from a second service a little behind the latest believed time are taken as that time,
// so that a use is never stamped before the last one.
TEST(ClockSetBack, AnAnswerALittleBehindIsTakenAsTheLatestBelievedTime) {
    MemoryProfileStore store;
    {
        Visit v(store, "2026-12-23T12:00:00");
        ASSERT_TRUE(v.waitForButtons());
        v.menu.tap("ui/freeCoins/roulette");
        v.menu.run(1);
    }
    const std::string stamped = store.getString("velun-freeCoinsTimeroulette");
    Visit v(store, "2026-12-23T11:58:00");
    ASSERT_TRUE(v.waitForClock());
    const auto& t = v.clock().iOnlineTime;
    EXPECT_EQ(std::to_string(t[0]) + ":" + std::to_string(t[1]), stamped.substr(0, stamped.rfind(':')));
    EXPECT_EQ(v.clock().iOnlineDate, (std::array<int, 3>{2026, 12, 23}));
}

// A stamp ahead of the world clock by a little is a use that stands: it is never moved back and
// its cooldown counts from it. One far beyond any believable time starts its cooldown again now,
// and its reminder with it, so the reminder comes when the button is ready.
TEST(ClockSetBack, AStampAheadStandsAndOneBeyondReasonRestartsWithItsReminder) {
    MemoryProfileStore store;
    FreeCoinsStage::prepare(store);
    store.setString("velun-freeCoinsDateroulette", "2026-12-24");
    store.setString("velun-freeCoinsTimeroulette", "12:0:0");
    // As a believed answer of 9999-12-31 once left them.
    store.setString("velun-freeCoinsDatead", "9999-12-31");
    store.setString("velun-freeCoinsTimead", "23:59:59");
    store.setString("velun-freeCoinsDatedaily", "9999-12-31");
    Visit v(store, "2026-12-23T12:00:00");
    ASSERT_TRUE(v.waitForButtons());
    EXPECT_EQ(store.getString("velun-freeCoinsDateroulette"), "2026-12-24") << "never moved back";
    EXPECT_NEAR(v.record(1).iFreeCoinsAmount - v.record(1).iTimeDiffrence, 86400 + 21600, 5);
    EXPECT_TRUE(v.shownText("roulette").starts_with(v.menu.shaped("۲۹:۵"))) << "thirty hours to go";

    EXPECT_EQ(store.getString("velun-freeCoinsDatead"), "2026-12-23");
    EXPECT_EQ(store.getString("velun-freeCoinsDatedaily"), "2026-12-23");
    EXPECT_LE(v.record(0).iFreeCoinsAmount - v.record(0).iTimeDiffrence, 180) << "the cooldown runs from now";
    EXPECT_LE(v.record(2).iFreeCoinsAmount - v.record(2).iTimeDiffrence, 12 * 3600) << "until the next midnight";
    const auto notes = v.scheduled();
    std::map<std::string, std::int64_t> fires;
    for (auto& n : notes) fires[n["channel"]] = n["fireTime"];
    ASSERT_TRUE(fires.contains("channel_idAd") && fires.contains("channel_idDaily")) << notes.size();
    EXPECT_FALSE(fires.contains("channel_idRoulette")) << "a stamp that stands keeps its reminder";
    const std::int64_t adReady = fcNotoficationer::instance->phoneNow() + v.record(0).iFreeCoinsAmount - v.record(0).iTimeDiffrence;
    EXPECT_NEAR(static_cast<double>(fires["channel_idAd"]), static_cast<double>(adReady), 5);
    const std::int64_t dailyReady = fcNotoficationer::instance->phoneNow() + v.record(2).iFreeCoinsAmount - v.record(2).iTimeDiffrence;
    EXPECT_NEAR(static_cast<double>(fires["channel_idDaily"]), static_cast<double>(dailyReady), 5);
    ASSERT_TRUE(v.menu.stepUntil([&] { return v.readyShown("ad"); }, 200)) << "and it ends";
}

}  // namespace
}  // namespace velun::test
