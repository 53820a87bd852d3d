#include "platform/Collider2D.h"

#include "platform/Object.h"

namespace velun {

bool Collider2D::containsWorld(Vec3 world) const {
    const Mat4 m = object().worldMatrix();
    if (!m.invertible()) return false;
    const Vec3 local = m.inverse().transformPoint({world.x, world.y, object().position().z});
    return containsLocal({local.x - offset.x, local.y - offset.y});
}

bool BoxCollider2D::containsLocal(Vec2 p) const { return std::fabs(p.x) <= size.x / 2 && std::fabs(p.y) <= size.y / 2; }

bool CircleCollider2D::containsLocal(Vec2 p) const { return p.x * p.x + p.y * p.y <= radius * radius; }

}  // namespace velun
