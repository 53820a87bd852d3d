#pragma once
#include "platform/Animator.h"
#include "platform/Component.h"

namespace velun {

// The look of an avatar about to be removed: staring eyes and fast breath.
class playersStress : public Component {
public:
    Ref<Animator> animBreath;

    void stressOn();
};

}  // namespace velun
