#pragma once
#include "platform/Component.h"
#include "platform/Math.h"

namespace velun {

// The little physics the game needs: velocity, gravity and impulses (celebration dots).
class Body2D : public Component {
public:
    Vec2 velocity;
    float gravityScale = 1;
    float mass = 1;
    float drag = 0;

    void addImpulse(Vec2 impulse) { velocity = velocity + impulse * (1.0f / mass); }
    void step(float dt, Vec2 gravity);

protected:
    Role role() const override { return Role::Body; }
};

}  // namespace velun
