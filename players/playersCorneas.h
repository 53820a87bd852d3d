#pragma once
#include <vector>

#include "platform/Animator.h"
#include "platform/Component.h"

namespace velun {

// The eyes: they blink now and then and look about; under stress they stare aside.
class playersCorneas : public Component {
public:
    Ref<Animator> anim;
    std::vector<Ref<Object>> corneasMovement;
    std::vector<Ref<Object>> corneasMovementLerp;
    float fSpeed = 6;
    std::vector<Ref<Animator>> iCornea;

    void start() override;
    void update() override;
    void corneasBlinkMovement();
    void stressMode();

private:
    void newLooks();
};

// Normalised linear interpolation of two rotations.
Quat nlerp(Quat a, Quat b, float t);

}  // namespace velun
