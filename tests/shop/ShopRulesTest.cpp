#include <gtest/gtest.h>

#include "menu/ShopRules.h"

namespace velun::test {
namespace {

TEST(ShopRules, CelebrationFollowsThePricePaid) {
    const struct {
        int price, level;
    } cases[] = {{0, 1}, {60, 1}, {100, 1}, {101, 2}, {250, 2}, {300, 2}, {301, 3},
                 {800, 3}, {1000, 3}, {1001, 0}, {1200, 0}, {1500, 0}};
    for (const auto& c : cases) EXPECT_EQ(celebrationLevel(c.price), c.level) << c.price;
}

TEST(ShopRules, NameLengthsCountSixteenBitUnits) {
    EXPECT_TRUE(nicknameTakesMore("ابپتثجچحخ"));      // nine
    EXPECT_FALSE(nicknameTakesMore("ابپتثجچحخد"));    // ten
    EXPECT_TRUE(nicknameTakesMore("ابپتثجچ\xF0\x9F\x98\x80"));    // seven and a surrogate pair
    EXPECT_FALSE(nicknameTakesMore("ابپتثجچح\xF0\x9F\x98\x80"));  // eight and a pair
}

TEST(ShopRules, ConfirmingANameIsFreeOncePaidAfterAndNeedsTwoCharacters) {
    const struct {
        const char* typed;
        const char* stored;
        int coins;
        Naming outcome;
    } cases[] = {
        {"", "player", 500, Naming::TooShort},      {"س", "player", 500, Naming::TooShort},
        {"سا", "player", 0, Naming::Free},          {"سا", "علی", 100, Naming::Paid},
        {"سا", "علی", 99, Naming::NoMoney},         {"سا", "", 0, Naming::NoMoney},
        {"سا", "Player", 150, Naming::Paid},        {"ab", "player ", 10, Naming::NoMoney},
    };
    for (const auto& c : cases)
        EXPECT_EQ(namingOutcome(c.typed, c.stored, c.coins), c.outcome)
            << c.typed << " / " << c.stored << " / " << c.coins;
}

TEST(ShopRules, SkinButtonShowsPriceChoiceOrNothing) {
    EXPECT_EQ(skinButtonLook(false, false), SkinButton::Price);
    EXPECT_EQ(skinButtonLook(false, true), SkinButton::Price);
    EXPECT_EQ(skinButtonLook(true, false), SkinButton::Choose);
    EXPECT_EQ(skinButtonLook(true, true), SkinButton::Hidden);
    const Color c = skinDarkYellow();
    EXPECT_NEAR(c.r, 0.21f, 1e-5);
    EXPECT_NEAR(c.g, 0.1935f, 3e-4);
    EXPECT_NEAR(c.b, 0.0033f, 3e-4);
    EXPECT_FLOAT_EQ(c.a, 1);
}

}  // namespace
}  // namespace velun::test
