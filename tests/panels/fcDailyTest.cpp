#include <gtest/gtest.h>

#include <set>

#include "PanelStage.h"
#include "freecoins/fcDaily.h"
#include "platform/UiImage.h"
#include "platform/UiText.h"
#include "stage/MusicManager.h"

namespace velun::test {
namespace {

struct DailyStage : PanelStage {
    using PanelStage::PanelStage;
    fcDaily& daily() const { return *fcDaily::instance; }
    Object& card(int i) const { return daily().carts[i]->object(); }
    // Opens the panel and waits until every card has come in.
    void open() {
        // As the free-coin button does: on the scene's panel.
        ASSERT_NE(fcDaily::instance, nullptr);
        fcDaily::instance->fcDailyOn();
        seconds(1.6);
    }
    std::string faceText(int i) const { return card(i).child(1)->find("prize")->get<UiText>()->text; }
};

TEST(DailyCards, OpeningDucksTheMusicAndDealsDistinctColoursFaceDown) {
    DailyStage s;
    ASSERT_NE(fcDaily::instance, nullptr);
    for (auto& child : s.daily().object().children()) EXPECT_FALSE(child->activeSelf()) << child->name;
    const std::size_t from = s.traceSize();
    s.open();
    EXPECT_TRUE(s.daily().isOnOff);
    EXPECT_FLOAT_EQ(MusicManager::instance->fVolume, 0.1f);
    std::set<std::vector<float>> colours;
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(s.card(i).activeInHierarchy());
        EXPECT_TRUE(s.card(i).child(0)->activeSelf());
        EXPECT_FALSE(s.card(i).child(1)->activeSelf());
        const Color c = s.daily().carts[i]->color;
        colours.insert({c.r, c.g, c.b});
    }
    EXPECT_EQ(colours.size(), 6u);
    const auto deals = s.cues("gif cards", from);
    ASSERT_EQ(deals.size(), 6u);
    EXPECT_EQ(deals[0]["vibrate"], 10);
    // Background at once, title 0.3 s later, the cards 0.1 s apart from 0.6 s on.
    EXPECT_NEAR(deals[0]["t"].get<double>() - deals.back()["t"].get<double>(), -0.5, 0.02);
}

TEST(DailyCards, TheFirstCardPressedIsTheChosenOneAndItsReleaseDrawsThePrize) {
    DailyStage s;
    s.open();
    // One pointer cannot hold two cards, so the second finger is the handlers called directly.
    const float before = s.card(4).localScale.x;
    s.daily().cartsDown(2);
    s.daily().cartsDown(4);
    EXPECT_NEAR(s.card(4).localScale.x, before / 1.1f, 1e-5);
    s.daily().cartsUp(4);
    EXPECT_NEAR(s.card(4).localScale.x, before, 1e-5);
    EXPECT_EQ(s.daily().iCarts, 2);
    EXPECT_EQ(s.daily().iCoins, 0);
    EXPECT_TRUE(s.daily().iCanBeClicked);
    EXPECT_EQ(s.cues("fcClick").size(), 2u);

    const std::size_t from = s.traceSize();
    s.daily().cartsUp(2);
    const int prize = s.daily().iCoins;
    EXPECT_TRUE(prize == 9 || prize == 30 || prize == 60) << prize;
    EXPECT_EQ(s.faceText(2), "x" + std::to_string(prize));
    EXPECT_FALSE(s.daily().iCanBeClicked);
    const auto dram = s.cues("fcDaily carts dram", from);
    ASSERT_EQ(dram.size(), 1u);
    EXPECT_FALSE(dram[0].contains("vibrate"));

    // Once drawn, touches change nothing.
    const float chosen = s.card(2).localScale.x;
    s.press(s.card(5));
    s.release(s.card(5));
    EXPECT_FLOAT_EQ(s.card(5).localScale.x, before);
    EXPECT_EQ(s.cues("fcClick").size(), 2u);
    EXPECT_NE(chosen, 0);
}

TEST(DailyCards, PaysWhenTheFaceShowsThenClosesAndRestoresTheMusic) {
    DailyStage s;
    s.open();
    s.press(s.card(0));
    s.release(s.card(0));
    const int prize = s.daily().iCoins;
    const std::string item = "fcDailyx" + std::to_string(prize);
    ASSERT_TRUE(s.stepUntil([&] { return s.card(0).child(1)->activeSelf(); }, 3));
    EXPECT_FALSE(s.card(0).child(0)->activeSelf());
    EXPECT_TRUE(s.granted(item, prize)) << item;
    EXPECT_TRUE(s.daily().childLight->getBool("anim"));
    EXPECT_TRUE(s.daily().carts[0]->object().get<Animator>()->getBool("anim"));  // closing not begun
    const auto jumps = s.cues("fcDaily carts jump");
    ASSERT_EQ(jumps.size(), 1u);
    EXPECT_EQ(jumps[0]["vibrate"], 30);

    ASSERT_TRUE(s.stepUntil([&] { return !s.daily().isOnOff; }, 8));
    for (auto& child : s.daily().object().children()) EXPECT_FALSE(child->activeSelf()) << child->name;
    EXPECT_FLOAT_EQ(MusicManager::instance->fVolume, MusicManager::instance->fVolumeTarget);
    EXPECT_TRUE(s.granted(item, prize));  // paid once
    EXPECT_TRUE(s.warnings().empty()) << s.warnings().front();
}

// Once the chosen card has shown its prize, the others turn over too and show what they held, and
// the title says what was won; at the close the title leaves with the last card, not after it.
TEST(DailyCards, TheOthersTurnOverTheTitleSaysTheWinAndLeavesWithTheLastCard) {
    DailyStage s;
    s.open();
    s.press(s.card(2));
    s.release(s.card(2));
    const int prize = s.daily().iCoins;
    const int cards = static_cast<int>(s.daily().carts.size());
    const auto allFaceUp = [&] {
        for (int i = 0; i < cards; ++i)
            if (!s.card(i).child(1)->activeSelf() || s.card(i).child(0)->activeSelf()) return false;
        return true;
    };
    ASSERT_TRUE(s.stepUntil(allFaceUp, 2)) << "every card face up within two seconds of the choice";
    const std::set<std::string> prizes{"x9", "x30", "x60"};
    for (int i = 0; i < cards; ++i) EXPECT_TRUE(prizes.contains(s.faceText(i))) << i << ": " << s.faceText(i);
    EXPECT_EQ(s.faceText(2), "x" + std::to_string(prize));
    const UiText* title = s.daily().childText->object().getInChildren<UiText>(true);
    const std::string digits[] = {"۰", "۱", "۲", "۳", "۴", "۵", "۶", "۷", "۸", "۹"};
    std::string won;
    for (char d : std::to_string(prize)) won += digits[d - '0'];
    EXPECT_EQ(title->text, s.session->shaper.shape(won + " تا سکه بردی :)"));

    Animator& last = *s.card(cards - 1).get<Animator>();
    ASSERT_TRUE(s.stepUntil([&] { return !last.getBool("anim"); }, 6));
    EXPECT_FALSE(s.daily().childText->getBool("anim")) << "the title goes with the last card";
    ASSERT_TRUE(s.stepUntil([&] { return !s.daily().isOnOff; }, 4));

    // Opened again, the title asks for a card once more and every face is the chosen colour again.
    s.open();
    EXPECT_EQ(title->text, s.session->shaper.shape("یه کارت انتخاب کن"));
}

TEST(DailyCards, EveryPrizeComesUpAcrossRunsAndShowsOnItsCard) {
    std::set<int> seen;
    for (std::uint64_t seed = 1; seed <= 40 && seen.size() < 3; ++seed) {
        DailyStage s(seed);
        s.open();
        s.press(s.card(3));
        s.release(s.card(3));
        const int prize = s.daily().iCoins;
        seen.insert(prize);
        ASSERT_TRUE(s.stepUntil([&] { return s.card(3).child(1)->activeSelf(); }, 3));
        EXPECT_EQ(s.faceText(3), "x" + std::to_string(prize));
        EXPECT_TRUE(s.granted("fcDailyx" + std::to_string(prize), prize));
    }
    EXPECT_EQ(seen, (std::set<int>{9, 30, 60}));
}

TEST(DailyCards, OpensAgainFaceDownAfterClosing) {
    DailyStage s;
    s.open();
    s.press(s.card(1));
    s.release(s.card(1));
    ASSERT_TRUE(s.stepUntil([&] { return !s.daily().isOnOff; }, 10));
    s.open();
    EXPECT_EQ(s.daily().iCarts, -1);
    EXPECT_TRUE(s.daily().iCanBeClicked);
    EXPECT_TRUE(s.card(1).child(0)->activeSelf());
    EXPECT_FALSE(s.card(1).child(1)->activeSelf());
    EXPECT_EQ(s.card(1).get<Animator>()->currentState(), "show");
}

}  // namespace
}  // namespace velun::test
