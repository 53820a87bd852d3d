#pragma once
#include "platform/Camera.h"
#include "platform/Component.h"

namespace velun {

// Keeps the design area visible on any screen shape and eases the camera toward it.
class camera : public Component {
public:
    static camera* instance;

    Ref<Camera> cam;
    Vec2 camSizeXY{5, 8};
    float camSize = 8;
    float camSpeed = 3;

    void awake() override;
    void update() override;
    void AutoScreenSizer(float width, float height);
};

// The orthographic size that shows a design area of w x h on a screen of that aspect.
float fittedCameraSize(float designWidth, float designHeight, float screenAspect);

}  // namespace velun
