#include "freecoins/PanelGrant.h"

// The coin grants are the menu controller's table (shopPanelItems), which also refreshes the coin widget.
#include "menu/menuController.h"
#include "platform/Log.h"
#include "platform/TextShaper.h"

namespace velun {

bool grantFreeCoins(const std::string& item) {
    if (menuController::instance && menuController::instance->call("shopPanelItems", item)) return true;
    log::warn("no coin grant for " + item + ": the scene has no menuController.shopPanelItems");
    return false;
}

std::string wonLine(int coins) { return persianDigits(std::to_string(coins)) + " تا سکه بردی :)"; }

}  // namespace velun
