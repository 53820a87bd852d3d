#pragma once
#include <vector>

#include "platform/Body2D.h"
#include "platform/Component.h"
#include "platform/Math.h"

namespace velun {

// One dot of the menu avatar's celebration: flung out, then shrinking until it goes.
class animDots : public Component {
public:
    Ref<Body2D> rb;
    Vec2 force{6, 12};
    Vec2 scale{0.1f, 0.3f};
    Vec3 scaleFactor{0.2f, 0.2f, 0.2f};
    // Colours for a scene whose menu driver names none.
    std::vector<Color> animDotsColor;

    void awake() override;
    void update() override;
};

}  // namespace velun
