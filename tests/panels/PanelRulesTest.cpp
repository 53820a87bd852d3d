#include <gtest/gtest.h>

#include <map>

#include "freecoins/PanelRules.h"
#include "stage/CoinGrants.h"

namespace velun {
namespace {

// The prizes and their odds are the grant table's (data/content/coinGrants.json), as designed.
const CoinGrants& grants() {
    static const CoinGrants table = CoinGrants::load(std::string(VELUN_SOURCE_DIR) + "/data/" + CoinGrants::kFile);
    return table;
}

int dailyPrize(int r) { return grants().drawn(CoinSource::Daily, r)->coins; }
int roulettePrize(int r) { return grants().drawn(CoinSource::Roulette, r)->coins; }

TEST(PanelPrizes, DailyDrawBoundaries) {
    int lowest = 0, highest = 0;
    ASSERT_TRUE(grants().drawRange(CoinSource::Daily, lowest, highest));
    EXPECT_EQ(lowest, 1);
    EXPECT_EQ(highest, 99);
    const std::pair<int, int> cases[] = {{1, 60}, {9, 60}, {10, 30}, {30, 30}, {31, 9}, {99, 9}};
    for (auto [r, prize] : cases) EXPECT_EQ(dailyPrize(r), prize) << "r = " << r;
}

TEST(PanelPrizes, RouletteDrawBoundaries) {
    int lowest = 0, highest = 0;
    ASSERT_TRUE(grants().drawRange(CoinSource::Roulette, lowest, highest));
    EXPECT_EQ(lowest, 0);
    EXPECT_EQ(highest, 99);
    const std::pair<int, int> cases[] = {{0, 30},  {3, 30},  {4, 25},  {9, 25},  {10, 20}, {21, 20},
                                         {22, 15}, {39, 15}, {40, 10}, {63, 10}, {64, 5},  {99, 5}};
    for (auto [r, prize] : cases) EXPECT_EQ(roulettePrize(r), prize) << "r = " << r;
}

TEST(PanelPrizes, OddsOverTheWholeDraw) {
    std::map<int, int> daily, wheel;
    for (int r = 1; r <= 99; ++r) ++daily[dailyPrize(r)];
    for (int r = 0; r <= 99; ++r) ++wheel[roulettePrize(r)];
    EXPECT_EQ(daily, (std::map<int, int>{{9, 69}, {30, 21}, {60, 9}}));
    EXPECT_EQ(wheel, (std::map<int, int>{{5, 36}, {10, 24}, {15, 18}, {20, 12}, {25, 6}, {30, 4}}));
    EXPECT_EQ(grants().drawn(CoinSource::Daily, 0), nullptr) << "below the cards' draws";
}

// Draws from a fixed list, counting how many it was asked for.
struct ListedDraws {
    std::vector<int> values;
    int asked = 0;
    int operator()() { return values[asked++ % values.size()]; }
};

TEST(CardColours, RedrawsUntilAFreeColour) {
    std::vector<bool> picked(4, false);
    ListedDraws draws{{2, 2, 2, 0, 0, 3}};
    auto draw = [&] { return draws(); };
    EXPECT_EQ(pickCardColour(picked, draw), 2);
    EXPECT_EQ(pickCardColour(picked, draw), 0);
    EXPECT_EQ(draws.asked, 4);
    EXPECT_EQ(pickCardColour(picked, draw), 3);
    EXPECT_EQ(picked, (std::vector<bool>{true, false, true, true}));
}

TEST(CardColours, GivesUpAfter111DrawsAndTakesTheLast) {
    std::vector<bool> picked{true, true};
    ListedDraws draws{{0, 1, 1}};
    EXPECT_EQ(pickCardColour(picked, [&] { return draws(); }), 1);  // draw 111 is values[110 % 3] = 1
    EXPECT_EQ(draws.asked, 111);
    std::vector<bool> none;
    EXPECT_EQ(pickCardColour(none, [] { return 0; }), -1);
}

TEST(WheelTicks, SpacingNarrowsToFiftyAndAnglesDoNotWrap) {
    float spacing = 60;
    for (int tick = 1; tick <= 10; ++tick) spacing = nextTickSpacing(spacing);
    EXPECT_EQ(spacing, 50);
    EXPECT_EQ(nextTickSpacing(spacing), 50);
    EXPECT_EQ(nextTickSpacing(51), 50);
    EXPECT_TRUE(wheelTickDue(1, 359, 60));  // 358 degrees apart on the raw angles
    EXPECT_TRUE(wheelTickDue(100, 40, 60));
    EXPECT_FALSE(wheelTickDue(99.5f, 40, 60));
    EXPECT_FALSE(wheelTickDue(40, 40, 50));
}

TEST(PressFeedback, ReleaseUndoesPress) {
    const Vec3 pressed = pressedScale({1, 2, 1});
    EXPECT_NEAR(pressed.y, 2 / 1.1f, 1e-6);
    const Vec3 back = releasedScale(pressed);
    EXPECT_NEAR(back.x, 1, 1e-6);
    EXPECT_NEAR(back.y, 2, 1e-6);
    EXPECT_NEAR(back.z, 1, 1e-6);
}

}  // namespace
}  // namespace velun
