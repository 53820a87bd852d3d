#include <gtest/gtest.h>

#include "tests/freecoins/FreeCoinsStage.h"

namespace velun::test {
namespace {

using Three = std::array<int, 3>;

TEST(OnlineClock, LoadsAfterTheMenuStartsAndTicksOncePerSecond) {
    MemoryProfileStore store;
    FreeCoinsStage s(store);
    s.worldTimeSays("2024-03-07T21:05:09");
    EXPECT_FALSE(s.loaded());
    ASSERT_TRUE(s.waitForClock());
    EXPECT_EQ(s.clock().iOnlineDate, (Three{2024, 3, 7}));
    EXPECT_EQ(s.clock().sWorldTimeApiDate, "2024-03-07");
    EXPECT_EQ(s.clock().iTryToGetDateTime, 0);
    const int at = s.clock().iOnlineTime2sec;
    EXPECT_GE(at, 21 * 3600 + 5 * 60 + 9);
    EXPECT_LE(at, 21 * 3600 + 5 * 60 + 10);
    s.menu.run(10);
    EXPECT_NEAR(s.clock().iOnlineTime2sec - at, 10, 1);
    EXPECT_EQ(s.clock().iOnlineTime[0] * 3600 + s.clock().iOnlineTime[1] * 60 + s.clock().iOnlineTime[2],
              s.clock().iOnlineTime2sec);
}

int giveUpLines(FreeCoinsStage& s) {
    int lines = 0;
    for (auto& e : s.menu.events("log"))
        if (e["line"] == "timeController failed in getting Date/Time from server :(") ++lines;
    return lines;
}

// A run of four failed attempts ends with one log line; the clock is not given up for good: it
// tries again after a growing, bounded wait, and at once when focus comes back.
TEST(OnlineClock, FourFailuresEndARunThatIsTriedAgainLaterAndOnFocus) {
    MemoryProfileStore store;
    FreeCoinsStage s(store);
    s.rule("/api/timezone/Asia/Tehran", true);
    ASSERT_TRUE(s.menu.stepUntil([&] { return s.clock().failing(); }, 30));
    EXPECT_FALSE(s.loaded());
    EXPECT_EQ(s.requests("/api/timezone/Asia/Tehran"), 4);
    EXPECT_EQ(giveUpLines(s), 1);
    EXPECT_EQ(s.requests("aiPossibility"), 0);
    const int before = s.clock().iOnlineTime2sec;
    s.clock().timeControllerTikTok();
    EXPECT_EQ(s.clock().iOnlineTime2sec, before) << "no tick while not loaded";

    s.menu.run(timeController::retryDelay(1) - 0.2);
    EXPECT_EQ(s.requests("/api/timezone/Asia/Tehran"), 4);
    s.menu.run(0.4);
    EXPECT_EQ(s.requests("/api/timezone/Asia/Tehran"), 5) << "the second run starts";
    ASSERT_TRUE(s.menu.stepUntil([&] { return s.clock().failing(); }, 10));
    EXPECT_EQ(s.requests("/api/timezone/Asia/Tehran"), 8);

    s.menu.engine().queueApp(AppEvent::FocusGained);
    s.menu.run(0.2);
    EXPECT_EQ(s.requests("/api/timezone/Asia/Tehran"), 9) << "focus tries at once";
    s.worldTimeSays("2024-03-07T10:00:00");
    ASSERT_TRUE(s.waitForClock(5));
    EXPECT_EQ(s.clock().iOnlineDate, (Three{2024, 3, 7}));
}

TEST(OnlineClock, TheWaitBetweenRunsGrowsAndIsBounded) {
    double last = 0;
    for (int runs = 1; runs <= 12; ++runs) {
        const double d = timeController::retryDelay(runs);
        EXPECT_GE(d, last) << runs;
        EXPECT_GT(d, 0);
        EXPECT_LE(d, 60) << runs;
        last = d;
    }
    EXPECT_LT(timeController::retryDelay(1), timeController::retryDelay(3));
}

TEST(OnlineClock, AFailureThenASuccessResetsTheCountSoALaterRunGetsFourAttemptsAgain) {
    MemoryProfileStore store;
    FreeCoinsStage s(store);
    s.worldTimeSays("2024-03-07T10:00:00");
    s.rule("/api/timezone/Asia/Tehran", true, "", 1);
    ASSERT_TRUE(s.waitForClock());
    EXPECT_EQ(s.clock().iTryToGetDateTime, 0);
    EXPECT_EQ(s.requests("/api/timezone/Asia/Tehran"), 2);

    s.rule("/api/timezone/Asia/Tehran", true);
    const double since = s.menu.now();
    s.menu.engine().queueApp(AppEvent::FocusGained);
    s.menu.session.step();
    EXPECT_FALSE(s.loaded()) << "regaining focus drops the stale time at once";
    ASSERT_TRUE(s.menu.stepUntil([&] { return s.clock().failing(); }, 20));
    EXPECT_EQ(s.requests("/api/timezone/Asia/Tehran", since), 4);
}

TEST(OnlineClock, MidnightDropsTheClockAndTheNextFetchBringsTheNewDate) {
    MemoryProfileStore store;
    FreeCoinsStage s(store);
    s.worldTimeSays("2024-03-08T00:00:01");
    s.worldTimeSays("2024-03-07T23:59:58", 1);
    ASSERT_TRUE(s.waitForClock());
    ASSERT_EQ(s.clock().iOnlineTime, (Three{23, 59, 58}));
    ASSERT_TRUE(s.menu.stepUntil([&] { return !s.loaded(); }, 3));
    EXPECT_EQ(s.clock().iOnlineTime, (Three{24, 0, 0}));
    EXPECT_EQ(s.clock().iOnlineTime2sec, 86400);
    ASSERT_TRUE(s.waitForClock(3));
    EXPECT_EQ(s.clock().iOnlineDate, (Three{2024, 3, 8}));
    EXPECT_EQ(s.clock().iOnlineTime, (Three{0, 0, 1}));
}

const std::string kClockUnbelievable = "ساعتی که سرور داد درست نبود، کمی بعد دوباره امتحان کن :(";

// A 200 answer that does not parse, or one that cannot be believed, fails as a refused request
// does: a run of four attempts, another run after a wait, one at once on focus, and a tap on a
// timed button says why; the row stays on screen, saying it waits for the clock.
TEST(OnlineClock, ABadAnswerIsAFailureLikeAnyOther) {
    for (const std::string body : {std::string("garbage"),
                                   std::string("<html><body>Log in to the hotel's network</body></html>"),
                                   tehranWorldTimeBody(unixFromCivil({1999, 1, 1, 12, 0, 0}) - kTehranOffsetSeconds)}) {
        SCOPED_TRACE(body.substr(0, 20));
        MemoryProfileStore store;
        FreeCoinsStage s(store);
        s.rule("/api/timezone/Asia/Tehran", false, body);
        std::vector<std::string> toasts;
        for (double at : {30.0, 300.0, 1200.0, 3000.0}) {
            s.menu.run(at - s.menu.now());
            const double since = s.menu.now();
            s.menu.tap("ui/freeCoins/roulette");
            s.menu.run(0.1);
            const auto told = s.menu.toasts(since);
            ASSERT_EQ(told.size(), 1u) << "at " << at;
            EXPECT_EQ(told[0], kClockUnbelievable) << "at " << at;
        }
        EXPECT_EQ(s.shownText("roulette"), s.menu.shaped("منتظر ساعت"));
        EXPECT_EQ(store.getString("velun-freeCoinsDateroulette"), "0000-00-00");
        EXPECT_EQ(s.requests("aiPossibility"), 0);
        const int byThen = s.requests("/api/timezone/Asia/Tehran");
        EXPECT_GT(byThen, 4 * 10) << "runs again and again, the wait between them bounded";
        s.menu.run(3500 - s.menu.now());
        s.worldTimeSays("2026-12-23T12:58:00");
        s.menu.engine().queueApp(AppEvent::FocusGained);
        ASSERT_TRUE(s.waitForButtons(5)) << "focus tries again at once";
        EXPECT_TRUE(s.readyShown("roulette"));
    }
}

struct RemoteCase {
    const char* name;
    bool fail;
    std::string body;
    int expected;
};

void PrintTo(const RemoteCase& c, std::ostream* os) { *os << c.name; }

class RemoteSetting : public ::testing::TestWithParam<RemoteCase> {};

TEST_P(RemoteSetting, OnlyRaisesTheStoredOpponentSetting) {
    const RemoteCase c = GetParam();
    MemoryProfileStore store;
    FreeCoinsStage s(store);
    s.rule("aiPossibility", c.fail, c.body);
    ASSERT_TRUE(s.waitForClock());
    s.menu.run(1);
    EXPECT_EQ(s.requests("aiPossibility"), 1);
    EXPECT_EQ(store.getInt("velun-aiPossibility"), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Bodies, RemoteSetting,
                         ::testing::Values(RemoteCase{"higher", false, "95\n", 95},
                                           RemoteCase{"lower", false, "75", 88},
                                           RemoteCase{"notANumber", false, "ninety", 88},
                                           RemoteCase{"failed", true, "", 88},
                                           RemoteCase{"beyondTheDraw", false, "1000", 99},
                                           RemoteCase{"hugeNegative", false, "-2147483648", 88}),
                         [](const auto& info) { return std::string(info.param.name); });

// A world-time answer whose "datetime" is given as it stands.
std::string answerSaying(const std::string& datetime) {
    return R"({"abbreviation":"+0330","client_ip":"127.0.0.1","datetime":")" + datetime +
           R"(","day_of_week":3,"dst":false})";
}

struct ClockAnswer {
    const char* name;
    std::string body;
    bool accepted;
};

void PrintTo(const ClockAnswer& c, std::ostream* os) { *os << c.name; }

class ClockAnswers : public ::testing::TestWithParam<ClockAnswer> {};

// The phone says 2026-12-23 12:00; "ad" was used a minute before, "daily" never.
TEST_P(ClockAnswers, OnlyARealInstantNearThePhonesClockLoadsTheClockAndWakesTheButtons) {
    const ClockAnswer c = GetParam();
    MemoryProfileStore store;
    FreeCoinsStage::prepare(store);
    store.setString("velun-freeCoinsDatead", "2026-12-23");
    store.setString("velun-freeCoinsTimead", "11:59:0");
    FreeCoinsStage s(store);
    s.rule("/api/timezone/Asia/Tehran", false, c.body);
    s.menu.run(25);
    EXPECT_EQ(s.loaded(), c.accepted);
    EXPECT_TRUE(s.record(0).gFreeCoinsAnim->getBool("anim"));
    EXPECT_TRUE(s.record(2).gFreeCoinsAnim->getBool("anim"));
    if (!c.accepted) {
        EXPECT_TRUE(s.clock().failing()) << "a refused answer is a failed attempt";
        EXPECT_EQ(s.shownText("daily"), s.menu.shaped("منتظر ساعت"));
        EXPECT_EQ(store.getString("velun-freeCoinsDatead"), "2026-12-23");
        return;
    }
    EXPECT_TRUE(s.readyShown("daily"));
    EXPECT_EQ(s.shownText("daily"), "");
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ClockAnswers,
    ::testing::Values(
        ClockAnswer{"theRealTime", answerSaying("2026-12-23T12:00:00.25+03:30"), true},
        ClockAnswer{"leapDay", answerSaying("2028-02-29T09:00:00.1+03:30"), true},
        ClockAnswer{"noFraction", answerSaying("2026-12-23T12:00:00+03:30"), true},
        ClockAnswer{"badMonth", answerSaying("2026-99-99T12:00:00.1+03:30"), false},
        ClockAnswer{"monthThirteen", answerSaying("2026-13-01T12:00:00.1+03:30"), false},
        ClockAnswer{"day31InA30DayMonth", answerSaying("2026-11-31T12:00:00.1+03:30"), false},
        ClockAnswer{"leapDayOfACommonYear", answerSaying("2027-02-29T12:00:00.1+03:30"), false},
        ClockAnswer{"dayZero", answerSaying("2026-12-00T12:00:00.1+03:30"), false},
        ClockAnswer{"year9999", answerSaying("9999-12-31T12:00:00.1+03:30"), false},
        ClockAnswer{"farPast", answerSaying("1970-01-01T00:00:00.1+03:30"), false},
        ClockAnswer{"tenYearsOn", answerSaying("2036-12-23T12:00:00.1+03:30"), false},
        ClockAnswer{"negativeTime", answerSaying("2026-12-23T-1:-1:-1.1+03:30"), false},
        ClockAnswer{"hour24", answerSaying("2026-12-23T24:00:00.1+03:30"), false},
        ClockAnswer{"minute60", answerSaying("2026-12-23T12:60:00.1+03:30"), false},
        ClockAnswer{"otherZone", answerSaying("2026-12-23T08:30:00.1+00:00"), false},
        ClockAnswer{"utcZ", answerSaying("2026-12-23T08:30:00.1Z"), false},
        ClockAnswer{"truncatedBody", R"({"abbreviation":"+0330","client_ip":"127.0.0.1","datetime":"2026-12-2)", false},
        ClockAnswer{"emptyBody", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velun::test
