#include <gtest/gtest.h>

#include <cmath>

#include "menu/menuController.h"
#include "menu/roomsController.h"
#include "menu/tController.h"
#include "stage/animClouds.h"
#include "platform/Button.h"
#include "platform/sdl/FontSet.h"
#include "platform/sdl/SdlTextMeasure.h"
#include "tests/menu/MenuSession.h"

namespace velun::test {
namespace {

using Write = std::pair<std::string, Json>;

const std::vector<Write> kBlockA = {
    {"itsFirsTimeUserInstallOurGame", 1}, {"velun-playername", "player"}, {"velun-skin0", 1},
    {"player-skin", 0}, {"velun-coins", 60}, {"velun-tutorials", 0}, {"velun-rateUs", 0},
    {"velun-userPlayedRoom5ThreeTime", 0}};
const std::vector<Write> kBlockB = {
    {"itsFirsTimeUserInstallOurGame2", 1},
    {"velun-freeCoinsDatead", "0000-00-00"}, {"velun-freeCoinsDateroulette", "0000-00-00"},
    {"velun-freeCoinsDatedaily", "0000-00-00"}, {"velun-freeCoinsDaterate", "0000-00-00"},
    {"velun-freeCoinsDateinvite", "0000-00-00"},
    {"velun-freeCoinsTimead", "00:00:01"}, {"velun-freeCoinsTimeroulette", "00:00:01"},
    {"velun-freeCoinsTimedaily", "00:00:01"}, {"velun-freeCoinsTimerate", "00:00:01"},
    {"velun-freeCoinsTimeinvite", "00:00:01"}};

// The profile writes the menu made while it was created, in order.
std::vector<Write> creationWrites(const MenuSession& m) {
    std::vector<Write> out;
    bool inScene = false;
    std::istringstream in(m.session.traceText());
    for (std::string line; std::getline(in, line);) {
        const Json e = Json::parse(line);
        if (e["ev"] == "scene") inScene = true;
        else if (inScene && e["ev"] == "pref" && e["t"] == 0.0) out.emplace_back(e["key"], e["value"]);
    }
    return out;
}

struct FirstRunCase {
    const char* name;
    bool ranA, ranB;
};

void PrintTo(const FirstRunCase& c, std::ostream* os) { *os << c.name; }

class FirstRun : public ::testing::TestWithParam<FirstRunCase> {};

TEST_P(FirstRun, WritesEachMissingBlockInTheKeyTablesOrderAndTheOpponentSettingEveryTime) {
    const FirstRunCase c = GetParam();
    MemoryProfileStore store;
    if (c.ranA) {
        store.setInt("itsFirsTimeUserInstallOurGame", 1);
        store.setInt("velun-coins", 250);
        store.setString("velun-playername", "سارا");
        store.setInt("velun-skin3", 1);
        store.setInt("player-skin", 3);
        store.setInt("velun-tutorials", 1);
    }
    if (c.ranB) {
        store.setInt("itsFirsTimeUserInstallOurGame2", 1);
        store.setString("velun-freeCoinsDatedaily", "2026-12-22");
    }
    store.setInt("velun-aiPossibility", 95);
    MenuSession m(store);

    std::vector<Write> expected;
    if (!c.ranA) expected.insert(expected.end(), kBlockA.begin(), kBlockA.end());
    if (!c.ranB) expected.insert(expected.end(), kBlockB.begin(), kBlockB.end());
    expected.emplace_back("velun-aiPossibility", 88);
    EXPECT_EQ(creationWrites(m), expected);

    if (c.ranA) {
        EXPECT_EQ(store.getInt("velun-coins"), 250);
        EXPECT_EQ(store.getString("velun-playername"), "سارا");
        EXPECT_EQ(store.getInt("player-skin"), 3);
    } else {
        EXPECT_EQ(store.getInt("velun-coins"), 60);
        EXPECT_EQ(store.getString("velun-playername"), "player");
        EXPECT_EQ(store.getInt("velun-skin0"), 1);
    }
    EXPECT_EQ(store.getString("velun-freeCoinsDatedaily"), c.ranB ? "2026-12-22" : "0000-00-00");
    EXPECT_EQ(menuController::instance->iCoins, store.getInt("velun-coins"));
    EXPECT_EQ(menuController::instance->fCoins, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Profiles, FirstRun,
                         ::testing::Values(FirstRunCase{"fresh", false, false},
                                           FirstRunCase{"olderInstall", true, false},
                                           FirstRunCase{"upToDate", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MenuStart, UncoversThenBringsInCoinsRoomsSettingsAndTheTutorialOnItsClock) {
    MemoryProfileStore store;
    MenuSession m(store, 7);
    m.waitForMenu();
    const auto uncover = m.events("cue");
    double t0 = -1, rooms = -1;
    for (auto& e : uncover) {
        if (e["name"] == "animClouds off" && t0 < 0) t0 = e["t"];
        if (e["name"] == "rooms in") rooms = e["t"];
    }
    ASSERT_GE(t0, 1.5);
    EXPECT_LE(t0, 3.0 + 1.0 / 60);
    EXPECT_NEAR(rooms - t0, 1.6, 1.5 / 60);
    double tutorial = -1;
    for (auto& e : m.events("pref"))
        if (e["key"] == "velun-tutorials" && e["value"] == 1) tutorial = e["t"];
    EXPECT_NEAR(tutorial - t0, 3.2, 2.5 / 60);
    EXPECT_TRUE(tController::instance->isOnOff);
    EXPECT_TRUE(menuController::instance->uiCoins->getBool("anim"));
    EXPECT_TRUE(roomsController::instance->isOnOff);
    EXPECT_TRUE(m.toasts().empty());
}

TEST(MenuStart, StaysCoveredAndSaysSoEveryThreeSecondsUntilANetworkIsReported) {
    MemoryProfileStore store;
    MenuSession m(store, 3);
    m.session.reachability.set(NetworkReachability::None);
    m.run(12);
    const auto toasts = m.events("toast");
    ASSERT_GE(toasts.size(), 3u);
    for (std::size_t i = 0; i < toasts.size(); ++i) {
        EXPECT_EQ(toasts[i]["text"], "به اینترنت وصل نیستی :/");
        if (i) EXPECT_NEAR(toasts[i]["t"].get<double>() - toasts[i - 1]["t"].get<double>(), 3.0, 1.5 / 60);
    }
    EXPECT_EQ(m.cues("animClouds off"), 0);
    EXPECT_EQ(animClouds::instance->object().get<Animator>()->currentState(), "closed");
    EXPECT_FALSE(roomsController::instance->isOnOff);
    EXPECT_EQ(store.getInt("velun-tutorials"), 0);

    m.session.reachability.set(NetworkReachability::Mobile);
    const double back = m.now();
    m.run(3.1);
    EXPECT_EQ(m.cues("animClouds off", back), 1);
    m.run(3);
    EXPECT_TRUE(roomsController::instance->isOnOff);
}

struct RatingCase {
    const char* name;
    int rateUs, room5Entries;
    bool prompt;
};

void PrintTo(const RatingCase& c, std::ostream* os) { *os << c.name; }

class RatingPrompt : public ::testing::TestWithParam<RatingCase> {};

TEST_P(RatingPrompt, AsksForARatingAfterTheFifthRoom5EntryUntilTheUserHasRated) {
    const RatingCase c = GetParam();
    MemoryProfileStore store;
    returningUser(store, 100, c.room5Entries);
    store.setInt("velun-rateUs", c.rateUs);
    MenuSession m(store, 5);
    m.waitForMenu();
    m.run(3);
    const auto toasts = m.toasts();
    if (c.prompt) EXPECT_EQ(toasts, std::vector<std::string>{"نظرتو برامون بنویس و 30 تا سکه بگیر :)"});
    else EXPECT_TRUE(toasts.empty());
    EXPECT_FALSE(tController::instance->isOnOff);
}

INSTANTIATE_TEST_SUITE_P(Profiles, RatingPrompt,
                         ::testing::Values(RatingCase{"fiveEntries", 0, 5, true},
                                           RatingCase{"fourEntries", 0, 4, false},
                                           RatingCase{"alreadyRated", 1, 9, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CoinCount, EasesFromZeroTowardTheBalanceAndCountsOnAfterAnUpdate) {
    MemoryProfileStore store;
    returningUser(store, 60, 0);
    MenuSession m(store);
    menuController* mc = menuController::instance;
    const float k = 1.5f / 60;
    float expected = 0;
    for (int frame = 1; frame <= 90; ++frame) {
        m.session.step();
        expected += (60 - expected) * k;
        ASSERT_NEAR(mc->fCoins, expected, 1e-3) << "frame " << frame;
        ASSERT_EQ(mc->coins->text, m.shaped(std::to_string(static_cast<long>(std::nearbyint(mc->fCoins)))));
    }
    m.run(10);
    EXPECT_EQ(mc->coins->text, m.shaped("60"));

    store.setInt("velun-coins", 160);
    mc->BtnCoinsUpdate();
    m.session.step();
    EXPECT_GT(mc->fCoins, 60.0f);
    EXPECT_LT(mc->fCoins, 64.0f);  // counts up instead of jumping
    m.run(10);
    EXPECT_EQ(mc->coins->text, m.shaped("160"));
}

TEST(SocialLink, OpensTheProfilePageFromTheSettings) {
    MemoryProfileStore store;
    returningUser(store, 60, 0);
    MenuSession m(store);
    m.waitForMenu();
    m.tap("ui/settings/instagram");
    const auto links = m.events("link");
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0]["url"], m.session.settings.getString("socialLink"));
}

}  // namespace
}  // namespace velun::test

namespace velun::test {
namespace {

// The menu avatar's nickname as drawn, in screen pixels, beside the rename button's touch area.
TEST(MenuNickname, TheLongestNameIsDrawnWholeOnTheScreenAndClearOfTheRenameButton) {
    for (const char* name : {"WWWWWWWWWW", "ششششششششش", "مممممممممم"}) {
        MemoryProfileStore store;
        returningUser(store, 100, 3);
        store.setString("velun-playername", name);
        MenuSession m(store);
        m.waitForMenu();
        const ViewMapping view = m.engine().view();
        const DrawFrame frame = m.engine().drawFrame();
        FontSet fonts(FontSet::defaultFiles(FontSet::defaultDirectory()));
        SdlTextMeasure measure(fonts);
        bool drawn = false;
        float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
        for (const DrawItem& item : frame.world) {
            if (!item.source || item.source->name != "nick name" || item.kind != DrawKind::Text || item.text.empty()) continue;
            drawn = true;
            float w = 0;
            for (float line : measure.lineWidths(item.text, item.fontSize, view.pixelsPerUnit(), item.bold)) w = std::max(w, line);
            for (float sx : {-0.5f, 0.5f})
                for (float sy : {-0.5f, 0.5f}) {
                    const Vec3 p = item.transform.transformPoint({sx * w, sy * item.fontSize, 0});
                    const Vec2 s = view.worldToScreen(p);
                    left = std::min(left, s.x), right = std::max(right, s.x), top = std::min(top, s.y), bottom = std::max(bottom, s.y);
                }
        }
        ASSERT_TRUE(drawn) << name;
        EXPECT_GE(left, 0) << name;
        EXPECT_LE(right, view.width) << name;
        Object* button = m.find("ui/skinShop/editName");
        ASSERT_NE(button, nullptr);
        const Vec2 c = m.engine().screenPointOf(*button);
        const float half = button->get<Button>()->size.x * view.canvasScale() / 2;
        const bool meets = left < c.x + half && c.x - half < right && top < c.y + half && c.y - half < bottom;
        EXPECT_FALSE(meets) << name << " runs under the rename button: name " << left << ".." << right << " x " << top << ".."
                            << bottom << ", button at " << c.x << "," << c.y << " +-" << half;
    }
}

}  // namespace
}  // namespace velun::test
