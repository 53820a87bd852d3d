#pragma once
#include "platform/Animator.h"
#include "platform/Component.h"

namespace velun {

// The shadow that follows the user's avatar during a "shadow" question.
class qShadow : public Component {
public:
    static qShadow* instance;

    bool isOnOff = false;
    Ref<Animator> anim;
    Ref<Object> gPlayer;
    Vec3 v3Offset{0, 0, 0};
    float fSpeed = 4;

    void awake() override;
    void update() override;
    void qShadowOn();
    void qShadowOff();
    void qShadowOfff();
};

}  // namespace velun
