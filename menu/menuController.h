#pragma once
#include <string>
#include <vector>

#include "platform/Animator.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/UiText.h"

namespace velun {

class ProfileStore;
class Task;
struct CoinGrant;

// The menu's driver: first-run defaults, the start sequence that uncovers the menu and brings its
// widgets in one after another, and the coin count that eases toward the balance.
class menuController : public Component {
public:
    static menuController* instance;

    Ref<UiText> coins;
    int iCoins = 0;
    float fCoins = 0;
    Ref<Object> animDots;
    std::vector<Color> animDotsColor;
    Ref<Animator> dancerLight;
    Ref<Animator> uiCoins;

    void awake() override;
    void update() override;

    void BtnCoinsUpdate();
    // Pays a free-coin source's prize named by `item` (fcAd, fcRate, fcRoulettex.., fcDailyx..).
    void shopPanelItems(std::string item);
    void instagram();
    Task starttt();

private:
    void firstRunBlocks();
    // The feedback of a free-coin prize: its toast, or the menu avatar's celebration.
    void celebrate(const CoinGrant& prize);
    int roomEntriesOfFirstRoom(const ProfileStore& profile) const;
};

}  // namespace velun
