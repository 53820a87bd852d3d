#include <gtest/gtest.h>

#include <climits>

#include "stage/PendingEntry.h"
#include "menu/menuController.h"
#include "menu/roomsController.h"
#include "stage/MusicManager.h"
#include "stage/animClouds.h"
#include "players/player.h"
#include "tests/menu/MenuSession.h"
#include "stage/RoomTable.h"
#include "stage/Wallet.h"

namespace velun::test {
namespace {

const char* const kLocked = "این اتاق فعلا قفل است :/";
const char* const kOffline = "به اینترنت وصل نیستی :/";
const char* const kPoor = "سکه کافی نداری :/";
const char* const kFailed = "مشکلی پیش امده بعدا دوباره تلاش کنید...";

std::string button(const std::string& room) { return "ui/rooms/" + room + "/" + room; }

// Profile writes a room entry makes; a refused entry makes none of them.
int entryWrites(const MenuSession& m, double since) {
    int n = 0;
    for (auto& e : m.events("pref", since)) {
        const std::string key = e["key"];
        if (key == "velun-coins" || key == "velun-room" || key.rfind("velun-userPlayedRoom", 0) == 0) ++n;
    }
    return n;
}

struct LockCase {
    int room5Entries;
    int shownMarker;  // -1: the lock is gone
};

void PrintTo(const LockCase& c, std::ostream* os) { *os << c.room5Entries << " entries"; }

class Room10Lock : public ::testing::TestWithParam<LockCase> {};

TEST_P(Room10Lock, ShowsTheProgressMarkerOfTheEntriesSoFarOrOpensAfterThree) {
    const LockCase c = GetParam();
    MemoryProfileStore store;
    returningUser(store, 60, c.room5Entries);
    MenuSession m(store);
    Object* lock = m.find(button("room10") + "/lock");
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->activeSelf(), c.shownMarker >= 0);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(lock->child(k)->activeSelf(), k == c.shownMarker) << "marker " << k;
    EXPECT_TRUE(m.find(button("roomProMax") + "/lock")->activeInHierarchy());
}

INSTANTIATE_TEST_SUITE_P(Entries, Room10Lock,
                         ::testing::Values(LockCase{0, 0}, LockCase{1, 1}, LockCase{2, 2}, LockCase{3, -1},
                                           LockCase{7, -1}));

struct RefusalCase {
    const char* name;
    const char* room;
    int room5Entries, coins;
    NetworkReachability network;
    const char* toast;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class RefusedEntry : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusedEntry, ShowsItsToastChargesNothingAndTakesPressesAgain) {
    const RefusalCase c = GetParam();
    MemoryProfileStore store;
    returningUser(store, c.coins, c.room5Entries);
    MenuSession m(store);
    m.waitForMenu();
    m.session.reachability.set(c.network);
    const double t = m.now();
    m.tap(button(c.room));
    m.run(3);

    EXPECT_EQ(m.toasts(t), std::vector<std::string>{c.toast});
    const auto clicks = m.events("cue", t);
    ASSERT_FALSE(clicks.empty());
    EXPECT_EQ(clicks[0]["name"], "click");
    EXPECT_EQ(clicks[0]["vibrate"], 44);
    EXPECT_EQ(entryWrites(m, t), 0);
    EXPECT_EQ(store.getInt("velun-coins"), c.coins);
    EXPECT_TRUE(roomsController::instance->roomsCanBeClick);
    EXPECT_FALSE(animClouds::instance->isOnOff);
    EXPECT_EQ(m.find(button(c.room))->localScale.x, 1.0f);
    // The pressed card is the highlighted one, drawn above the others; a locked one leaves the frame
    // on the room that was chosen before.
    Object* card = m.find("ui/rooms/" + std::string(c.toast == kLocked ? "room5" : c.room));
    EXPECT_TRUE(card->get<Animator>()->getBool("selected"));
    if (c.toast != kLocked) EXPECT_EQ(card->siblingIndex(), 2);
    EXPECT_EQ(m.engine().sceneName(), "menu");
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusedEntry,
    ::testing::Values(
        RefusalCase{"lockedBeforeTheNetwork", "room10", 2, 500, NetworkReachability::None, kLocked},
        RefusalCase{"proMaxStaysLocked", "roomProMax", 9, 500, NetworkReachability::LocalNetwork, kLocked},
        RefusalCase{"room5Offline", "room5", 0, 60, NetworkReachability::None, kOffline},
        RefusalCase{"room10Offline", "room10", 3, 500, NetworkReachability::None, kOffline},
        RefusalCase{"oneCoinShort", "room10", 3, 29, NetworkReachability::Mobile, kPoor}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RoomEntry, ExactlyThirtyCoinsEnterRoom10AndTheMatchLoadsAfterTheCheck) {
    MemoryProfileStore store;
    returningUser(store, 30, 3);
    MenuSession m(store);
    m.waitForMenu();
    m.session.http->addRule({.pattern = "8787", .delay = 0.5});
    const double t = m.now();
    m.tap(button("room10"));
    EXPECT_EQ(store.getInt("velun-coins"), 0);
    EXPECT_EQ(store.getString("velun-room"), "room10");
    EXPECT_EQ(store.getInt("velun-userPlayedRoom10ThreeTime"), 1);
    EXPECT_EQ(store.getInt("velun-userPlayedRoom5ThreeTime"), 3);
    EXPECT_FLOAT_EQ(MusicManager::instance->fVolume, 0.1f);
    EXPECT_TRUE(animClouds::instance->isOnOff);
    EXPECT_EQ(m.cues("animClouds on", t), 1);
    EXPECT_EQ(menuController::instance->iCoins, 0);
    EXPECT_TRUE(m.toasts(t).empty());

    ASSERT_TRUE(m.stepUntil([&] { return m.engine().sceneName() == "game"; }, 10));
    const auto scenes = m.events("scene", t);
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_NEAR(scenes[0]["t"].get<double>() - t, 1.5, 2.5 / 60);  // a second's wait, then the request
    EXPECT_EQ(m.events("http", t).size(), 1u);
}

// Pressed, slid off and let go elsewhere: the finger changed its mind, nothing is spent or started.
TEST(RoomEntry, AReleaseOffTheButtonEntersNothingAndTheNextTapDoes) {
    MemoryProfileStore store;
    returningUser(store, 30, 3);
    MenuSession m(store);
    m.waitForMenu();
    const double t = m.now();
    for (const char* room : {"room10", "room5"}) {
        m.pressAndSlideOff(button(room));
        EXPECT_NEAR(m.find(button(room))->localScale.x, 1, 1e-4) << room;
    }
    m.run(2);
    EXPECT_EQ(entryWrites(m, t), 0);
    EXPECT_FALSE(animClouds::instance->isOnOff);
    EXPECT_TRUE(roomsController::instance->roomsCanBeClick);
    m.tap(button("room10"));
    EXPECT_EQ(store.getInt("velun-coins"), 0);
    EXPECT_TRUE(animClouds::instance->isOnOff);
}

struct RefundCase {
    const char* room;
    int room5Entries, coins, cost;
    const char* counter;
    int counterAfter;  // the entry counts even though the check failed
};

void PrintTo(const RefundCase& c, std::ostream* os) { *os << c.room; }

class FailedCheck : public ::testing::TestWithParam<RefundCase> {};

TEST_P(FailedCheck, GivesTheCostBackAfterThreeRequestsAndReopensTheRooms) {
    const RefundCase c = GetParam();
    MemoryProfileStore store;
    returningUser(store, c.coins, c.room5Entries);
    MenuSession m(store, 11);
    m.waitForMenu();
    m.session.http->addRule({.pattern = "127.0.0.1:8787/", .fail = true});
    const double t = m.now();
    m.tap(button(c.room));
    EXPECT_EQ(store.getInt("velun-coins"), c.coins - c.cost);
    EXPECT_FALSE(roomsController::instance->roomsCanBeClick);

    ASSERT_TRUE(m.stepUntil([&] { return !m.toasts(t).empty(); }, 10));
    EXPECT_EQ(m.toasts(t), std::vector<std::string>{kFailed});
    EXPECT_EQ(store.getInt("velun-coins"), c.coins);
    EXPECT_EQ(menuController::instance->iCoins, c.coins);
    // Two addresses: the first draw must differ from index 0, and each retry switches.
    const auto urls = m.session.settings.getList("internetCheckUrls");
    ASSERT_EQ(urls.size(), 2u);
    const auto requests = m.events("http", t);
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0]["url"], urls[1]);
    EXPECT_EQ(requests[1]["url"], urls[0]);
    EXPECT_EQ(requests[2]["url"], urls[1]);
    for (auto& r : requests) EXPECT_FALSE(r["ok"].get<bool>());
    EXPECT_EQ(store.getInt(c.counter), c.counterAfter);
    EXPECT_EQ(store.getString("velun-room"), c.room);

    const double toastAt = m.now();
    EXPECT_TRUE(animClouds::instance->isOnOff);
    m.run(1.2 + 1.0 / 60);
    EXPECT_FALSE(animClouds::instance->isOnOff);
    EXPECT_EQ(m.cues("animClouds off", toastAt), 1);
    EXPECT_TRUE(roomsController::instance->roomsCanBeClick);
    EXPECT_EQ(m.engine().sceneName(), "menu");
}

INSTANTIATE_TEST_SUITE_P(Rooms, FailedCheck,
                         ::testing::Values(
                             RefundCase{"room10", 3, 100, 30, "velun-userPlayedRoom10ThreeTime", 1},
                             RefundCase{"room5", 1, 45, 0, "velun-userPlayedRoom5ThreeTime", 2}),
                         [](const auto& info) { return std::string(info.param.room); });

TEST(RoomEntry, PressesDuringAnAcceptedEntryDoNothing) {
    MemoryProfileStore store;
    returningUser(store, 100, 3);
    MenuSession m(store);
    m.waitForMenu();
    const double t = m.now();
    // A quick second and third tap in the same frame, before the cover has closed.
    m.queueTap(button("room10"));
    m.queueTap(button("room10"));
    m.queueTap(button("room5"));
    m.session.step();
    m.run(0.5);
    m.tap(button("room5"));
    EXPECT_EQ(m.cues("click", t), 1);
    EXPECT_EQ(store.getInt("velun-coins"), 70);
    EXPECT_EQ(store.getInt("velun-userPlayedRoom10ThreeTime"), 1);
    EXPECT_EQ(store.getInt("velun-userPlayedRoom5ThreeTime"), 3);
    EXPECT_EQ(store.getString("velun-room"), "room10");
    EXPECT_EQ(m.find(button("room10"))->localScale.x, 1.0f);
    EXPECT_EQ(m.find(button("room5"))->localScale.x, 1.0f);
    EXPECT_EQ(m.cues("animClouds on", t), 1);
}

}  // namespace
}  // namespace velun::test

namespace velun::test {
namespace {

struct PendingCase {
    const char* name;
    SimulatedHttp::Rule check;
    int coinsAfter;
    const char* sceneAfter;
};

void PrintTo(const PendingCase& c, std::ostream* os) { *os << c.name; }

class PendingFee : public ::testing::TestWithParam<PendingCase> {};

TEST_P(PendingFee, IsRecordedInTheFrameOfTheChargeAndSettledWhenTheCheckEnds) {
    const PendingCase c = GetParam();
    MemoryProfileStore store;
    returningUser(store, 100, 3);
    MenuSession m(store, 11);
    m.waitForMenu();
    m.session.http->addRule(c.check);
    const double t = m.now();
    m.tap(button("room10"));
    EXPECT_EQ(store.getInt("velun-pendingEntry"), 30);
    // The charge and the pending fee are written in one frame, so they reach the disk together.
    double chargedAt = -1, recordedAt = -2;
    for (auto& e : m.events("pref", t)) {
        if (e["key"] == "velun-coins" && e["value"] == 70) chargedAt = e["t"];
        if (e["key"] == "velun-pendingEntry" && e["value"] == 30) recordedAt = e["t"];
    }
    EXPECT_EQ(chargedAt, recordedAt);
    ASSERT_TRUE(m.stepUntil([&] { return store.getInt("velun-pendingEntry") == 0; }, 10));
    m.run(0.1);
    EXPECT_EQ(store.getInt("velun-coins"), c.coinsAfter);
    EXPECT_EQ(m.engine().sceneName(), c.sceneAfter);
}

INSTANTIATE_TEST_SUITE_P(Checks, PendingFee,
                         ::testing::Values(PendingCase{"matchBegins", {.pattern = "8787", .delay = 0.5}, 70, "game"},
                                           PendingCase{"checkFails", {.pattern = "127.0.0.1:8787/", .fail = true},
                                                       100, "menu"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PendingFee, AFeeLeftPendingByAnEarlierRunGoesBackOnceAndNeverBeyondTheLimits) {
    struct Case {
        int pending, coins;
        int refund, coinsAfter;
    };
    const Case cases[] = {
        {30, 70, 30, 100},
        {100, 0, 100, 100},
        {0, 55, 0, 55},
        {30, Wallet::kMostCoins - 10, 30, Wallet::kMostCoins},  // stops at the top instead of wrapping
        {-30, 55, 0, 55},                 // never a fee taken back
        {5000, 55, 0, 55},                // no room costs that much
    };
    const int dearest = RoomTable::load(std::string(VELUN_SOURCE_DIR) + "/data/" + RoomTable::kFile).dearestEntry();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pending) + " pending on " + std::to_string(c.coins));
        MemoryProfileStore store;
        store.setInt("velun-coins", c.coins);
        store.setInt("velun-pendingEntry", c.pending);
        EXPECT_EQ(settlePendingEntry(store, dearest), c.refund);
        EXPECT_EQ(store.getInt("velun-coins"), c.coinsAfter);
        EXPECT_EQ(store.getInt("velun-pendingEntry"), 0);
        EXPECT_EQ(settlePendingEntry(store, dearest), 0) << "given back once";
    }
}

}  // namespace
}  // namespace velun::test

namespace velun::test {
namespace {

// "Loading" is drawn while the match is on its way, and not while a loaded room waits for its players.
TEST(RoomEntry, LoadingIsSaidOnlyWhileTheMatchLoads) {
    MemoryProfileStore store;
    returningUser(store, 30, 3);
    MenuSession m(store);
    m.waitForMenu();
    m.session.http->addRule({.pattern = "8787", .delay = 0.5});
    const std::string words = m.session.shaper.shape("در حال بارگذاری…");
    auto said = [&] {
        for (const DrawItem& item : m.engine().drawFrame().canvas)
            if (item.kind == DrawKind::Text && item.text == words) return true;
        return false;
    };
    m.tap(button("room5"));
    double saidInMenu = 0, saidInGame = 0;
    ASSERT_TRUE(m.stepUntil([&] {
        if (said()) (m.engine().sceneName() == "game" ? saidInGame : saidInMenu) += 1.0 / 60;
        return m.engine().sceneName() == "game" && player::instance && !animClouds::instance->isOnOff &&
               !m.find("ui/clouds/cover")->activeSelf();
    }, 20)) << "the match never opened";
    EXPECT_GT(saidInMenu, 0.3) << "nothing says the match is loading";
    EXPECT_EQ(saidInGame, 0) << "the loaded room says it is loading";
}

}  // namespace
}  // namespace velun::test
