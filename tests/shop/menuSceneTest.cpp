#include <gtest/gtest.h>

#include "ShopStage.h"
#include "menu/animDots.h"
#include "menu/keyboard.h"
#include "menu/menuController.h"
#include "menu/menuPlayer.h"

namespace velun::test {
namespace {

// In the menu itself the shop charges through the coin widget and celebrates with the avatar's dots.
TEST(ShopInTheMenu, APurchaseRefreshesTheCoinWidgetAndThrowsTheAvatarsDots) {
    ShopStage stage(460, "player", 5, "menu");
    ASSERT_TRUE(menuController::instance && menuPlayer::instance);
    Object& right = stage.find("ui/skinShop/right");
    stage.tap(right);
    stage.tap(right);
    stage.tap(stage.find("ui/skinShop/buy"));
    EXPECT_EQ(stage.store.getInt("velun-coins"), 360);
    EXPECT_EQ(menuController::instance->iCoins, 360);
    int dots = 0;
    for (auto& r : stage.session->engine->roots()) dots += r->get<animDots>() != nullptr;
    EXPECT_EQ(dots, 60);
}

TEST(ShopInTheMenu, APaidRenamingRefreshesTheCoinWidget) {
    ShopStage stage(150, "علی", 5, "menu");
    stage.openKeyboard();
    ASSERT_TRUE(keyboard::instance && keyboard::instance->isOnOff);
    stage.type("ن");
    stage.type("و");
    stage.tap(stage.find("ui/keyboard/sheet/keys/pay"));
    EXPECT_EQ(stage.store.getString("velun-playername"), "نو");
    EXPECT_EQ(stage.store.getInt("velun-coins"), 50);
    EXPECT_EQ(menuController::instance->iCoins, 50);
}

}  // namespace
}  // namespace velun::test
