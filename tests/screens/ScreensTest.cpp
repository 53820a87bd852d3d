#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "match/aController.h"
#include "match/controller.h"
#include "match/qController.h"
#include "platform/Object.h"
#include "platform/house/HouseAds.h"
#include "platform/sdl/OffscreenWindow.h"
#include "players/aiPlayers.h"
#include "players/player.h"
#include "tests/menu/MenuSession.h"
#include "tests/screens/ScreenCheck.h"

namespace velun::test {
namespace {

// Every screen a player meets, reached as a player reaches it, then checked as drawn.
struct Screen {
    std::string name;
    std::string scene;  // "menu", or a room for a match
    std::function<void(MenuSession&)> reach;
    bool advert = false;  // the house advert's overlay over it
};

void PrintTo(const Screen& s, std::ostream* out) { *out << s.name; }

bool matchOver() {
    return controller::instance && controller::instance->uiGetCoinsAndGoBackToMenuText &&
           controller::instance->uiGetCoinsAndGoBackToMenuText->activeSelf();
}
bool answering() { return qController::instance && qController::instance->canPlayersAnswerTheQuestion; }

// A match whose first question carries a modifier, seen when its answers are open.
std::function<void(MenuSession&)> modified(const std::string& tag) {
    return [tag](MenuSession& m) {
        m.session.step();
        qController::instance->qParent->child(0)->tag = tag;
        ASSERT_TRUE(m.stepUntil(answering, 120));
        m.run(0.5);
    };
}

const std::vector<Screen>& screens() {
    static const std::vector<Screen> all{
        {"menu", "menu", [](MenuSession& m) { m.waitForMenu(); }},
        {"settings", "menu", [](MenuSession& m) { m.waitForMenu(); m.tap("ui/settings/gear"); m.run(1); }},
        {"tutorial", "menu", [](MenuSession& m) {
             m.waitForMenu(); m.tap("ui/settings/gear"); m.run(1); m.tap("ui/settings/tutorial"); m.run(1.5); }},
        {"shop", "menu", [](MenuSession& m) { m.waitForMenu(); m.tap("ui/skinShop/right"); m.run(1); }},
        {"keyboard", "menu", [](MenuSession& m) { m.waitForMenu(); m.tap("ui/skinShop/editName"); m.run(1); }},
        {"toast", "menu", [](MenuSession& m) { m.waitForMenu(); m.tap("ui/rooms/roomProMax/roomProMax"); m.run(0.6); }},
        {"daily", "menu", [](MenuSession& m) { m.waitForMenu(); m.run(2); m.tap("ui/freeCoins/daily"); m.run(1.5); }},
        {"roulette", "menu", [](MenuSession& m) { m.waitForMenu(); m.run(2); m.tap("ui/freeCoins/roulette"); m.run(1.5); }},
        {"advert", "menu", [](MenuSession& m) { m.waitForMenu(); }, true},
        {"lobby", "room10", [](MenuSession& m) { ASSERT_TRUE(m.stepUntil([] { return player::instance; }, 60)); m.run(2.5); }},
        {"question", "room10", [](MenuSession& m) { ASSERT_TRUE(m.stepUntil(answering, 120)); m.run(0.5); }},
        {"shadow", "room10", modified("shadow")},
        {"ghost", "room10", modified("ghost")},
        {"opposite", "room10", modified("opposite")},
        {"bomb", "room10", modified("bomb")},
        {"stick", "room10", modified("stick")},
        {"podium", "room5", [](MenuSession& m) { ASSERT_TRUE(m.stepUntil(matchOver, 400)); m.run(1); }},
        {"prize", "room5", [](MenuSession& m) {
             ASSERT_TRUE(m.stepUntil([&] { Object* l = m.find("light0"); return l && l->activeSelf(); }, 400));
             m.run(0.5); }},
        {"elimination", "room10", [](MenuSession& m) {
             ASSERT_TRUE(m.stepUntil([&] { return !player::instance || m.session.finished(); }, 400)); }},
        // The eliminated user's result, once the way back is offered.
        {"eliminationResult", "room10", [](MenuSession& m) { ASSERT_TRUE(m.stepUntil(matchOver, 400)); m.run(1); }},
        // Every opponent sure and wise: they all stand on the right answer, in two rows.
        {"crowded", "room10", [](MenuSession& m) {
             ASSERT_TRUE(m.stepUntil([] { return qController::instance->iQuestion == 1; }, 120));
             for (auto& p : controller::instance->gAllPlayers)
                 if (auto* ai = p->get<aiPlayers>()) ai->intelligence = 10;
             ASSERT_TRUE(m.stepUntil([] {
                 if (!answering()) return false;
                 for (auto& node : aController::instance->answersPlayersPositions)
                     if (node && node->childCount() >= 6) return true;
                 return false;
             }, 60));
             m.run(2); }},
    };
    return all;
}

class Screens : public ::testing::TestWithParam<Screen> {};

TEST_P(Screens, AreReadableAndTouchable) {
    MemoryProfileStore store;
    returningUser(store, 500, 1);
    const Screen& screen = GetParam();
    const bool match = screen.scene != "menu";
    // A strong user reaches the podium; one who never answers is eliminated.
    const double skill = screen.name == "elimination" || screen.name == "eliminationResult" ? 0.0 : screen.name == "podium" || screen.name == "prize" ? 1.0 : -1;
    MenuSession m(store, 2, skill, match ? screen.scene : "", match ? "game" : "menu");
    screen.reach(m);
    if (HasFatalFailure()) return;
    std::string error;
    const auto exemptions = loadExemptions(std::string(VELUN_SOURCE_DIR) + "/data/checks/screens.json", error);
    ASSERT_TRUE(error.empty()) << error;
    DrawFrame frame = m.engine().drawFrame();
    std::vector<TouchTarget> targets = touchTargets(m.engine());
    if (screen.advert) {
        HouseAds ads({.loadDelay = 0}, m.session.trace, &m.session.shaper);
        ads.initialize("house");
        ads.load(AdPlacement::Rewarded, "house");
        ads.poll(m.now());
        ads.show(AdPlacement::Rewarded);
        ads.poll(m.now() + 1);
        const ViewMapping view = m.engine().view();
        ads.appendTo(frame, view);
        for (const auto& t : ads.touchTargets(view)) targets.push_back({t.name, t.width, t.height});
    }
    if (const char* dir = std::getenv("VELUN_SCREEN_SHOTS")) {
        OffscreenWindow shot({540, 960});
        shot.screenshot(frame, std::string(dir) + "/" + GetParam().name + ".png");
    }
    ScreenCheck check;
    const auto faults = check.check(GetParam().name, frame, targets, exemptions);
    EXPECT_TRUE(faults.empty()) << describe(GetParam().name, faults);
}

INSTANTIATE_TEST_SUITE_P(Every, Screens, ::testing::ValuesIn(screens()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace velun::test
