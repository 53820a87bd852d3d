#include "platform/Body2D.h"

#include "platform/Object.h"

namespace velun {

void Body2D::step(float dt, Vec2 gravity) {
    velocity = velocity + gravity * (gravityScale * dt);
    if (drag > 0) velocity = velocity * std::max(0.0f, 1 - drag * dt);
    Object& o = object();
    Vec3 p = o.position();
    o.setPosition({p.x + velocity.x * dt, p.y + velocity.y * dt, p.z});
}

}  // namespace velun
