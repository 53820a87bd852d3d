#include <gtest/gtest.h>

#include "freecoins/AD.h"
#include "freecoins/fcButtons.h"
#include "freecoins/fcDaily.h"
#include "freecoins/fcRoulette.h"
#include "freecoins/fcNotoficationer.h"
#include "menu/menuController.h"
#include "platform/WorldTime.h"
#include "tests/freecoins/FreeCoinsStage.h"

namespace velun::test {
namespace {

const std::string kNoInternet = "به اینترنت وصل نیستی :/";
constexpr std::int64_t kPhoneStart = 1797940800;  // 2026-12-23T12:00:00 as the phone's local clock

struct Ready : FreeCoinsStage {
    explicit Ready(MemoryProfileStore& store, int apiLevel = 33,
                   const std::string& online = "2024-03-07T20:00:00")
        : FreeCoinsStage(store, 1, apiLevel) {
        worldTimeSays(online);
        EXPECT_TRUE(waitForButtons());
        menu.run(0.5);  // the buttons have popped in
    }
    fcButtons& button(const std::string& name) {
        return *menu.find("ui/freeCoins/" + name)->get<fcButtons>();
    }
    std::vector<Json> scheduled(double since = -1) {
        std::vector<Json> out;
        for (auto& e : menu.events("notify", since))
            if (e["op"] == "schedule") out.push_back(e);
        return out;
    }
    std::int64_t phoneNow() { return fcNotoficationer::instance->phoneNow(); }
    void waitForVideo() {
        ASSERT_TRUE(menu.stepUntil([] { return AD::instance && AD::instance->rewardedReady(); }, 10));
    }
    int loads(const std::string& placement) {
        int n = 0;
        for (auto& e : menu.events("ad"))
            if (e["op"] == "load" && e["placement"] == placement) ++n;
        return n;
    }
};

const std::string kNoVideo = "فعلا تبلیغ در دسترس نیست :(";

TEST(FreeCoinButtons, AHiddenButtonDoesNothingEvenWithoutInternet) {
    MemoryProfileStore store;
    FreeCoinsStage s(store);
    SimulatedHttp::Rule slow;  // the clock is still on its way: the buttons have not come in
    slow.pattern = "/api/timezone/Asia/Tehran";
    slow.delay = 1000;
    s.menu.session.http->addRule(slow);
    s.menu.waitForMenu();
    s.menu.run(8);
    s.menu.session.reachability.set(NetworkReachability::None);
    const double since = s.menu.now();
    fcButtons* ad = s.menu.find("ui/freeCoins/ad")->get<fcButtons>();
    ad->fcButtonsDown();
    ad->fcButtonsFunction("ad");
    s.menu.session.step();
    EXPECT_TRUE(s.menu.toasts(since).empty());
    EXPECT_EQ(s.menu.cues("click", since), 0);
    EXPECT_EQ(store.getString("velun-freeCoinsDatead"), "0000-00-00");
}

TEST(FreeCoinButtons, AdvertTapRemindsStampsFlagsAndCountsDownThenAsksToWait) {
    MemoryProfileStore store;
    Ready s(store);
    s.waitForVideo();
    s.menu.session.ads.setAutoRespond(false);
    const std::int64_t now = s.phoneNow();
    s.menu.tap("ui/freeCoins/ad");
    EXPECT_EQ(store.getString("velun-freeCoinsDatead"), "0000-00-00") << "not before the video shows";
    s.menu.session.ads.inject(AdPlacement::Rewarded, AdEvent::Opened);
    s.menu.session.step();  // the video comes on screen
    EXPECT_EQ(s.menu.cues("click"), 1);
    EXPECT_EQ(store.getString("velun-freeCoinsDatead"), "2024-3-7");
    const int t = s.clock().iOnlineTime2sec;
    EXPECT_EQ(store.getString("velun-freeCoinsTimead"),
              std::to_string(t / 3600) + ":" + std::to_string(t / 60 % 60) + ":" + std::to_string(t % 60));
    EXPECT_EQ(store.getInt("velun-freeCoin"), 1);
    const auto notes = s.scheduled();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0]["channel"], "channel_idAd");
    EXPECT_EQ(notes[0]["title"], "");
    EXPECT_EQ(notes[0]["fireTime"], now + 180);
    EXPECT_EQ(store.getInt("velun-notificationAd"), notes[0]["id"].get<int>());
    EXPECT_EQ(s.shownText("ad"), s.menu.shaped("۳:۰۰"));

    s.menu.run(1.2);
    const double since = s.menu.now();
    const std::string shown = s.shownText("ad");
    s.menu.tap("ui/freeCoins/ad");
    EXPECT_EQ(s.menu.toasts(since),
              std::vector<std::string>{"باید   " + s.menu.shaped(shown) + "   صبر کنی"});
    EXPECT_EQ(s.scheduled(since).size(), 0u);

    s.menu.session.reachability.set(NetworkReachability::None);
    s.menu.tap("ui/freeCoins/ad");
    EXPECT_EQ(s.menu.toasts(since).back(), kNoInternet) << "no internet is told before the wait";
}

TEST(FreeCoinButtons, AReleaseOffTheButtonUsesNoSource) {
    MemoryProfileStore store;
    Ready s(store);
    s.waitForVideo();
    store.setInt("velun-rateUs", 0);
    s.menu.intents.setHandledWithoutDevice(true);
    for (const char* source : {"ad", "roulette", "daily", "rate"}) {
        s.menu.pressAndSlideOff(std::string("ui/freeCoins/") + source);
        EXPECT_NEAR(s.button(source).object().localScale.x, 1, 1e-4) << source;
    }
    s.menu.run(1);
    EXPECT_TRUE(s.menu.toasts().empty());
    EXPECT_TRUE(s.menu.events("intent").empty());
    EXPECT_TRUE(s.scheduled().empty());
    EXPECT_EQ(store.getInt("velun-coins"), 60);
    for (const char* source : {"ad", "roulette", "daily"})
        EXPECT_EQ(store.getString(std::string("velun-freeCoinsDate") + source), "0000-00-00") << source;
}

TEST(FreeCoinButtons, APressShrinksTheButtonAndTheReleaseGrowsItBack) {
    MemoryProfileStore store;
    Ready s(store);
    fcButtons& b = s.button("roulette");
    b.fcButtonsDown();
    s.menu.session.step();
    EXPECT_NEAR(b.object().localScale.x, 1 / 1.1f, 1e-4);
    EXPECT_NEAR(b.object().localScale.z, 1 / 1.1f, 1e-4);
    b.fcButtonsUp();
    s.menu.session.step();
    EXPECT_NEAR(b.object().localScale.y, 1, 1e-4);
    EXPECT_EQ(s.menu.cues("click"), 1);
}

TEST(FreeCoinButtons, TheRatingPromptShakesTheRateButton) {
    MemoryProfileStore store;
    FreeCoinsStage::prepare(store);
    store.setInt("velun-rateUs", 0);
    store.setInt("velun-userPlayedRoom5ThreeTime", 5);
    FreeCoinsStage s(store);
    s.worldTimeSays("2024-03-07T12:00:00");
    bool shook = false;
    ASSERT_TRUE(s.menu.stepUntil(
        [&] {
            shook |= s.record(3).gFreeCoinsAnim->currentState() == "freeCoins shake";
            return shook;
        },
        20));
    EXPECT_EQ(s.menu.toasts(), std::vector<std::string>{"نظرتو برامون بنویس و 30 تا سکه بگیر :)"});
}

// Where no store's page can ever open (a desktop has no store app), the rating is not offered: no
// button in the row, no prompt, no shake, no promise of its coins in the tutorial; the other three
// sources stay. Where a store can open, all of it is there.
TEST(FreeCoinButtons, TheRatingIsOfferedOnlyWhereAStoreCanOpen) {
    for (const bool store : {true, false}) {
        SCOPED_TRACE(store ? "a store app" : "no store");
        MemoryProfileStore profile;
        FreeCoinsStage::prepare(profile);
        profile.setInt("velun-rateUs", 0);
        profile.setInt("velun-userPlayedRoom5ThreeTime", 5);
        FreeCoinsStage s(profile);
        s.menu.intents.setStoreWithoutDevice(store);
        s.worldTimeSays("2024-03-07T12:00:00");
        bool shook = false;
        s.menu.stepUntil(
            [&] {
                shook |= s.record(3).gFreeCoinsAnim->currentState() == "freeCoins shake";
                return s.menu.now() > 20;
            },
            25);
        EXPECT_EQ(shook, store);
        const auto prompt = std::vector<std::string>{"نظرتو برامون بنویس و 30 تا سکه بگیر :)"};
        EXPECT_EQ(s.menu.toasts() == prompt, store);
        if (!store) EXPECT_TRUE(s.menu.toasts().empty());
        EXPECT_EQ(s.menu.find("ui/freeCoins/rate")->activeInHierarchy(), store) << "the row has no rating";
        for (const char* source : {"ad", "roulette", "daily"}) EXPECT_TRUE(s.readyShown(source)) << source;
        // A tap where the button would be gives nothing.
        const double since = s.menu.now();
        s.menu.tap("ui/freeCoins/rate");
        s.menu.run(0.5);
        EXPECT_EQ(profile.getInt("velun-coins"), 60);
        if (!store) EXPECT_TRUE(s.menu.events("intent", since).empty());

        // The tutorial's free-coins card: its words and pictures, shown from the settings.
        s.menu.tap("ui/settings/gear");
        s.menu.run(0.8);
        s.menu.tap("ui/settings/tutorial");
        s.menu.run(0.5);
        for (int card = 0; card < 5; ++card) {
            s.menu.tap("ui/tutorial/next");
            s.menu.run(1.5);
        }
        const auto shown = [&](const std::string& path) {
            const Object* o = s.menu.find("ui/tutorial/card5" + path);
            return o && o->activeInHierarchy();
        };
        ASSERT_TRUE(shown(""));
        EXPECT_EQ(shown("/text"), store);
        EXPECT_EQ(shown("/art"), store);
        EXPECT_NE(shown("/textNoStore"), store);
        EXPECT_NE(shown("/artNoStore"), store);
    }
}

TEST(Reminders, CreationAsksForThePermission) {
    MemoryProfileStore store;
    FreeCoinsStage s(store);
    ASSERT_FALSE(s.notes.hasPermission());
    s.menu.engine().loadScene("menu");
    s.menu.session.step();
    s.menu.session.step();
    EXPECT_TRUE(s.notes.hasPermission());
}

TEST(FreeCoinButtons, DailyCardsStampTheStartOfTheDayAndRemindAtTheNextOnlineMidnight) {
    MemoryProfileStore store;
    Ready s(store);
    const std::int64_t now = s.phoneNow();
    const int online = s.clock().iOnlineTime2sec;
    s.menu.tap("ui/freeCoins/daily");
    EXPECT_EQ(store.getString("velun-freeCoinsTimedaily"), "00:00:01");
    EXPECT_EQ(store.getString("velun-freeCoinsDatedaily"), "2024-3-7");
    const auto notes = s.scheduled();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0]["channel"], "channel_idDaily");
    // About four hours after 20:00 online, whatever the phone's clock says.
    EXPECT_EQ(notes[0]["fireTime"], now + 86400 - online);
    EXPECT_NEAR(notes[0]["fireTime"].get<double>() - static_cast<double>(now), 4 * 3600, 5);
    EXPECT_NE(s.shownText("daily"), "");
    ASSERT_NE(fcDaily::instance, nullptr);
    EXPECT_TRUE(fcDaily::instance->isOnOff) << "the daily cards opened";

    s.menu.run(2);
    s.menu.tap("ui/dailyCards/cart2");
    ASSERT_TRUE(s.menu.stepUntil([&] { return store.getInt("velun-coins") != 60; }, 5)) << "the card paid";
    const int prize = store.getInt("velun-coins") - 60;
    EXPECT_TRUE(prize == 9 || prize == 30 || prize == 60) << prize;
    EXPECT_EQ(s.menu.cues("userHappiness " + std::to_string(prize == 9 ? 1 : prize == 30 ? 2 : 3)), 1);
}

TEST(FreeCoinButtons, TheRouletteRemindsInSixHoursAndOpensTheWheel) {
    MemoryProfileStore store;
    Ready s(store);
    const std::int64_t now = s.phoneNow();
    s.menu.tap("ui/freeCoins/roulette");
    const auto notes = s.scheduled();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0]["channel"], "channel_idRoulette");
    EXPECT_EQ(notes[0]["fireTime"], now + 21600);
    EXPECT_EQ(s.shownText("roulette"), s.menu.shaped("۶:۰۰:۰۰"));
    ASSERT_NE(fcRoulette::instance, nullptr);
    EXPECT_TRUE(fcRoulette::instance->isOnOff) << "the wheel opened";
}

TEST(FreeCoinButtons, RatingPaysOnceAndOpensTheStoresCommentPage) {
    MemoryProfileStore store;
    Ready s(store);
    s.menu.intents.setHandledWithoutDevice(true);  // a store app takes the page
    store.setInt("velun-rateUs", 0);
    s.menu.tap("ui/freeCoins/rate");
    EXPECT_EQ(store.getInt("velun-coins"), 90);
    EXPECT_EQ(store.getInt("velun-rateUs"), 1);
    EXPECT_EQ(s.menu.toasts(), std::vector<std::string>{"30 سکه دریافت کردی :)"});
    const auto intents = s.menu.events("intent");
    ASSERT_EQ(intents.size(), 1u);
    EXPECT_EQ(intents[0]["action"], "android.intent.action.VIEW");
    EXPECT_EQ(intents[0]["data"], "myket://comment?id=ir.velun.quiz");
    EXPECT_EQ(intents[0]["package"], "ir.mservices.market");

    const double since = s.menu.now();
    s.menu.tap("ui/freeCoins/rate");
    EXPECT_EQ(s.menu.toasts(since), std::vector<std::string>{"قبلا نظرتو برامون نوشتی :)"});
    EXPECT_EQ(store.getInt("velun-coins"), 90);
    EXPECT_EQ(s.menu.events("intent").size(), 1u);
    EXPECT_TRUE(s.scheduled().empty()) << "rating schedules no reminder";
    EXPECT_EQ(store.getString("velun-freeCoinsDaterate"), "0000-00-00");
}

TEST(FreeCoinButtons, RatingPaysNothingWhenNoStoreOpensThePageAndSaysSo) {
    MemoryProfileStore store;
    Ready s(store);
    store.setInt("velun-rateUs", 0);
    s.menu.tap("ui/freeCoins/rate");
    EXPECT_EQ(store.getInt("velun-coins"), 60);
    EXPECT_EQ(store.getInt("velun-rateUs"), 0) << "the offer stands for a later try";
    EXPECT_EQ(s.menu.toasts(), std::vector<std::string>{"فروشگاه باز نشد، بعدا دوباره امتحان کن :("});
    ASSERT_EQ(s.menu.events("intent").size(), 1u);
    EXPECT_EQ(s.menu.events("intent")[0]["handled"], false);

    s.menu.intents.setHandledWithoutDevice(true);
    s.menu.tap("ui/freeCoins/rate");
    EXPECT_EQ(store.getInt("velun-coins"), 90);
    EXPECT_EQ(store.getInt("velun-rateUs"), 1);
}

// While the clock reloads after focus its values are those of the moment focus was lost: a use
// then would be stamped that early and shorten the next cooldown by the time away.
TEST(FreeCoinButtons, NoSourceIsUsedWhileTheClockReloadsAfterFocus) {
    MemoryProfileStore store;
    Ready s(store);
    s.waitForVideo();
    SimulatedHttp::Rule slow;
    slow.pattern = "/api/timezone/Asia/Tehran";
    slow.delay = 20;
    slow.body = tehranWorldTimeBody(unixFromCivil({2024, 3, 7, 21, 0, 0}) - kTehranOffsetSeconds);
    s.menu.session.http->addRule(slow);
    s.menu.engine().queueApp(AppEvent::FocusGained);
    s.menu.session.step();
    ASSERT_FALSE(s.loaded());
    for (const char* source : {"ad", "roulette", "daily"}) {
        const double since = s.menu.now();
        s.menu.tap(std::string("ui/freeCoins/") + source);
        s.menu.run(0.2);
        EXPECT_EQ(s.menu.toasts(since), std::vector<std::string>{"یه لحظه صبر کن، ساعت هنوز از سرور نرسیده :)"})
            << source;
        EXPECT_EQ(store.getString(std::string("velun-freeCoinsDate") + source), "0000-00-00") << source;
    }
    EXPECT_TRUE(s.scheduled().empty());
    EXPECT_FALSE(fcRoulette::instance->isOnOff);
    // Once the clock is back the source is stamped with the time it gives.
    ASSERT_TRUE(s.waitForClock(25));
    s.menu.run(1.2);
    s.menu.tap("ui/freeCoins/roulette");
    EXPECT_EQ(store.getString("velun-freeCoinsTimeroulette").substr(0, 3), "21:");
}

// A time service that keeps failing leaves the row on screen, waiting; a tap says why.
TEST(FreeCoinButtons, AFailingClockKeepsTheRowWaitingAndATapSaysWhy) {
    MemoryProfileStore store;
    FreeCoinsStage s(store);
    s.rule("/api/timezone/Asia/Tehran", true);
    ASSERT_TRUE(s.menu.stepUntil([&] { return s.clock().failing(); }, 30));
    s.menu.run(1.5);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_TRUE(s.record(i).gFreeCoinsAnim->getBool("anim")) << i;
    EXPECT_EQ(s.shownText("roulette"), s.menu.shaped("منتظر ساعت")) << "every state of a button says something";
    EXPECT_FALSE(s.readyShown("roulette"));
    EXPECT_TRUE(s.readyShown("rate")) << "rating needs no clock";
    s.menu.run(0.5);
    const double since = s.menu.now();
    s.menu.tap("ui/freeCoins/roulette");
    EXPECT_EQ(s.menu.toasts(since), std::vector<std::string>{"ساعت سرور در دسترس نیست، کمی بعد دوباره امتحان کن :("});
    EXPECT_EQ(store.getString("velun-freeCoinsDateroulette"), "0000-00-00");

    // The service comes back: the next attempt loads the clock and the row shows its states.
    s.worldTimeSays("2024-03-07T10:00:00");
    ASSERT_TRUE(s.waitForClock(70));
    ASSERT_TRUE(s.menu.stepUntil([&] { return s.readyShown("roulette"); }, 6));
}

// Each video is followed by the next: the source pays again after its cooldown, however often.
TEST(Adverts, EveryVideoAfterTheCooldownIsShownAndPaidOnce) {
    MemoryProfileStore store;
    Ready s(store);
    for (int video = 1; video <= 3; ++video) {
        s.waitForVideo();
        const double since = s.menu.now();
        s.menu.tap("ui/freeCoins/ad");
        ASSERT_TRUE(s.menu.stepUntil([&] { return store.getInt("velun-coins") == 60 + 5 * video; }, 3)) << video;
        EXPECT_EQ(store.getInt("velun-freeCoin"), 0);
        EXPECT_EQ(s.menu.toasts(since), std::vector<std::string>{"5 تا سکه گرفتی :)"}) << video;
        EXPECT_EQ(s.scheduled(since).size(), 1u) << video;
        s.menu.run(181);
    }
    EXPECT_EQ(s.loads("rewarded"), 4) << "one at the start and one after each video";
    EXPECT_EQ(s.notes.pending().size(), 1u) << "the advert reminder of the last video only";
}

TEST(Adverts, ATapWithNoVideoReadySaysSoAndStampsNothing) {
    MemoryProfileStore store;
    FreeCoinsStage::prepare(store);
    Ready s(store);
    // The video could not be loaded at start-up, under the cloud cover: nobody was told then.
    s.menu.session.ads.setAutoRespond(false);
    s.menu.session.ads.inject(AdPlacement::Rewarded, AdEvent::FailedToLoad);
    s.menu.run(0.1);
    EXPECT_TRUE(s.menu.toasts().empty());
    const double since = s.menu.now();
    s.menu.tap("ui/freeCoins/ad");
    s.menu.run(1);
    EXPECT_EQ(s.menu.toasts(since), std::vector<std::string>{kNoVideo});
    EXPECT_EQ(store.getString("velun-freeCoinsDatead"), "0000-00-00");
    EXPECT_EQ(store.getInt("velun-freeCoin"), 0);
    EXPECT_TRUE(s.scheduled().empty());
    EXPECT_TRUE(s.readyShown("ad"));
}

TEST(Adverts, AVideoThatFailsToShowStampsNothingAndSaysSo) {
    MemoryProfileStore store;
    Ready s(store);
    s.waitForVideo();
    s.menu.session.ads.setAutoRespond(false);
    const double since = s.menu.now();
    s.menu.tap("ui/freeCoins/ad");
    s.menu.session.ads.inject(AdPlacement::Rewarded, AdEvent::FailedToShow);
    s.menu.run(0.5);
    EXPECT_EQ(s.menu.toasts(since), std::vector<std::string>{kNoVideo});
    EXPECT_EQ(store.getString("velun-freeCoinsDatead"), "0000-00-00");
    EXPECT_EQ(store.getInt("velun-freeCoin"), 0);
    EXPECT_TRUE(s.scheduled().empty());
    EXPECT_GE(s.loads("rewarded"), 2) << "the next one is asked for";
}

TEST(Reminders, UsingASourceAgainReplacesItsPendingReminder) {
    MemoryProfileStore store;
    Ready s(store);
    fcNotoficationer& n = *fcNotoficationer::instance;
    n.notificationManager("ad");
    const int first = store.getInt("velun-notificationAd");
    s.menu.run(60);
    n.notificationManager("ad");
    const int second = store.getInt("velun-notificationAd");
    EXPECT_NE(first, second);
    ASSERT_EQ(s.notes.pending().size(), 1u);
    EXPECT_EQ(s.notes.pending().begin()->first, second);
    EXPECT_EQ(s.notes.pending().begin()->second.note.fireTime, s.phoneNow() + 180);
    n.notificationManager("rate");
    n.notificationManager("invite");
    EXPECT_EQ(s.notes.pending().size(), 1u);
}

// The schedule outlives the launch: a later launch's quit replaces exactly the three pending
// come-back reminders, with ids that go on from the first launch's.
TEST(Reminders, EveryQuitMovesTheThreeComeBackRemindersToItsOwnTime) {
    MemoryProfileStore store;
    std::vector<int> firstIds;
    {
        Ready s(store);
        s.menu.engine().notifyQuit();
        s.menu.engine().notifyQuit();  // ending is heard twice: scheduled once
        ASSERT_EQ(s.notes.pending().size(), 3u);
        for (auto& [id, note] : s.notes.pending()) firstIds.push_back(id);
    }
    Ready s(store);
    s.menu.run(300);
    const std::int64_t quitAt = s.phoneNow();
    s.menu.engine().notifyQuit();
    const auto& pending = s.notes.pending();
    ASSERT_EQ(pending.size(), 3u);
    std::vector<std::int64_t> fire;
    for (auto& [id, note] : pending) {
        fire.push_back(note.note.fireTime - quitAt);
        EXPECT_GT(id, firstIds.back()) << "ids never repeat";
    }
    EXPECT_EQ(fire, (std::vector<std::int64_t>{28 * 3600, 44 * 3600, 80 * 3600}));
    for (const char* id : {"1", "2", "3"})
        EXPECT_TRUE(pending.contains(store.getInt(std::string("velun-notificationQuit") + id)));
    EXPECT_EQ(s.menu.events("notify").size(), 6u) << "three cancelled, three scheduled";
    EXPECT_GE(s.phoneNow(), kPhoneStart + 300);
}

TEST(Reminders, OldSystemsGetNoneButTheSourceIsStampedAllTheSame) {
    MemoryProfileStore store;
    Ready s(store, 20);
    s.waitForVideo();
    s.menu.tap("ui/freeCoins/ad");
    s.menu.session.step();
    s.menu.engine().notifyQuit();
    EXPECT_TRUE(s.menu.events("notify").empty());
    EXPECT_EQ(store.getString("velun-freeCoinsDatead"), "2024-3-7");
}

struct GrantCase {
    const char* item;
    int coins;
    const char* toast;
    int level;
};

void PrintTo(const GrantCase& c, std::ostream* os) { *os << c.item; }

class Grants : public ::testing::TestWithParam<GrantCase> {};

TEST_P(Grants, PayTheItemsCoinsWithItsToastOrCelebration) {
    const GrantCase c = GetParam();
    MemoryProfileStore store;
    FreeCoinsStage s(store);
    s.menu.waitForMenu();
    const double since = s.menu.now();
    menuController::instance->shopPanelItems(c.item);
    s.menu.run(0.1);
    EXPECT_EQ(store.getInt("velun-coins"), 60 + c.coins);
    EXPECT_EQ(menuController::instance->iCoins, 60 + c.coins);
    EXPECT_EQ(s.menu.toasts(since), c.toast ? std::vector<std::string>{c.toast} : std::vector<std::string>{});
    for (int level = 1; level <= 3; ++level)
        EXPECT_EQ(s.menu.cues("userHappiness " + std::to_string(level), since), level == c.level ? 1 : 0)
            << level;
}

INSTANTIATE_TEST_SUITE_P(
    Items, Grants,
    ::testing::Values(GrantCase{"fcAd", 5, "5 تا سکه گرفتی :)", 0},
                      GrantCase{"fcRate", 30, "30 سکه دریافت کردی :)", 0},
                      GrantCase{"fcRoulettex5", 5, nullptr, 1}, GrantCase{"fcRoulettex15", 15, nullptr, 1},
                      GrantCase{"fcRoulettex20", 20, nullptr, 2}, GrantCase{"fcRoulettex30", 30, nullptr, 2},
                      GrantCase{"fcDailyx9", 9, nullptr, 1}, GrantCase{"fcDailyx30", 30, nullptr, 2},
                      GrantCase{"fcDailyx60", 60, nullptr, 3}, GrantCase{"fcDailyx10", 0, nullptr, 0},
                      GrantCase{"fcad", 0, nullptr, 0}, GrantCase{"fcRoulettex05", 0, nullptr, 0}),
    [](const auto& info) { return std::string(info.param.item); });

TEST(Grants, TwoInARowAddUp) {
    MemoryProfileStore store;
    FreeCoinsStage s(store);
    s.menu.waitForMenu();
    menuController::instance->shopPanelItems("fcAd");
    menuController::instance->shopPanelItems("fcDailyx9");
    EXPECT_EQ(store.getInt("velun-coins"), 74);
}

}  // namespace
}  // namespace velun::test
