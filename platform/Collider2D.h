#pragma once
#include "platform/Component.h"
#include "platform/Math.h"

namespace velun {

// A world shape that takes presses; its object's components get onPointerDown/onPointerUp.
class Collider2D : public Component {
public:
    Vec2 offset;
    // A point in the object's own space.
    virtual bool containsLocal(Vec2 p) const = 0;
    bool containsWorld(Vec3 world) const;
};

class BoxCollider2D : public Collider2D {
public:
    Vec2 size{1, 1};
    bool containsLocal(Vec2 p) const override;
};

class CircleCollider2D : public Collider2D {
public:
    float radius = 0.5f;
    bool containsLocal(Vec2 p) const override;
};

}  // namespace velun
