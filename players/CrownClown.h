#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/SpriteRenderer.h"

namespace velun {

// The crown over the leader and the clown over the last player; each follows its target.
class CrownClown : public Component {
public:
    static CrownClown* crown;
    static CrownClown* clown;

    bool imCrown = false;
    bool imClown = false;
    Ref<SpriteRenderer> sr;
    Ref<Object> target;
    Vec3 offset{0, 0.6f, -0.5f};
    std::vector<Color> colorTargets{{1, 1, 1, 0}, {1, 1, 1, 1}};
    float speed = 5;

    void awake() override;
    void onDestroy() override;
    void update() override;
};

}  // namespace velun
