#pragma once
#include <vector>

#include "freecoins/FreeCoins.h"
#include "platform/Animator.h"
#include "platform/Component.h"

namespace velun {

// Holds the free-coin cooldowns, in the order ad, roulette, daily, rate (the buttons and the
// menu reach them by index), and runs them once per second while the online clock is loaded.
class fcController : public Component {
public:
    static fcController* instance;

    Ref<Animator> anim;
    int iFCturn = 0;
    std::vector<FreeCoins> freeCoinsClasses;

    void awake() override;
    void fcControllerTikTok();
};

}  // namespace velun
