#pragma once
#include "platform/Component.h"

namespace velun {

// Handlers that animations call at their keyframes, acting on their own object.
class events : public Component {
public:
    void DestroySelf();
    void DeActiveSelf();
    void DeActiveSelfAnimator();
    void answersTrz();
    void itemsSoundsIn();
    void uiElementsAnimatorOff();
    void fcDailyCartsJumpingSound();
    void fcDailyCartsFlips();
    void fcRouletteEnd();
};

}  // namespace velun
