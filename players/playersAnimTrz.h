#pragma once
#include "platform/Component.h"

namespace velun {

// The walking animation's object: it rocks the body with the waddle and sounds the steps.
class playersAnimTrz : public Component {
public:
    Ref<Object> gParent;
    Ref<Object> gParentShadow;
    bool itsPlayer = false;
    bool aiWalk = false;
    int aiWalkType = 1;

    void lateUpdate() override;
    void walking();
};

}  // namespace velun
