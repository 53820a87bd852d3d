#pragma once
#include "platform/Component.h"
#include "platform/Math.h"

namespace velun {

// The orthographic camera; the first active one draws the world.
class Camera : public Component {
public:
    float orthoSize = 5;  // half the visible height in world units
    Color background{0.55f, 0.8f, 1.0f, 1};
};

}  // namespace velun
