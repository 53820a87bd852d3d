#pragma once
#include "platform/Component.h"
#include "stage/Signal.h"

namespace velun {

// Handlers that animations call at their keyframes, acting on their own object.
class events : public Component {
public:
    // Keyframes that end a panel's animation; the panel's own component listens.
    static Signal<> dailyCardFlipped;
    static Signal<> rouletteStopped;

    void DestroySelf();
    void DeActiveSelf();
    void itemsSoundsIn();
    void fcDailyCartsJumpingSound();
    void fcDailyCartsFlips();
    void fcRouletteEnd();
};

}  // namespace velun
