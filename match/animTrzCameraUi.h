#pragma once
#include "platform/Animator.h"
#include "platform/Component.h"

namespace velun {

// The camera tilt at each time-up: the floor rolls while the interface stays level.
class animTrzCameraUi : public Component {
public:
    static animTrzCameraUi* instance;

    Ref<Animator> anim;
    float fTrz = 0;
    Ref<Object> tCamera;
    Ref<Object> tUi;

    void awake() override;
    void lateUpdate() override;
    void GoOn();
    void DeActiveSelf();
};

}  // namespace velun
