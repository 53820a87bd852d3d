#include <gtest/gtest.h>

#include <cstdlib>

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
#include "tests/screens/ScreenList.h"

namespace velun::test {
namespace {

class Screens : public ::testing::TestWithParam<Screen> {};

TEST_P(Screens, AreReadableAndTouchable) {
    MemoryProfileStore store;
    returningUser(store, 500, 1);
    const Screen& screen = GetParam();
    const bool match = screen.scene != "menu";
    MenuSession m(store, 2, skillFor(screen), match ? screen.scene : "", match ? "game" : "menu");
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
