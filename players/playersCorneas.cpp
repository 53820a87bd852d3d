#include "players/playersCorneas.h"

#include "platform/Engine.h"

namespace velun {

Quat nlerp(Quat a, Quat b, float t) {
    t = clamp01(t);
    // Take the short way round.
    if (a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w < 0) b = {-b.x, -b.y, -b.z, -b.w};
    Quat q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return n > 0 ? Quat{q.x / n, q.y / n, q.z / n, q.w / n} : Quat{};
}

void playersCorneas::newLooks() {
    Random& r = engine().random();
    for (auto& target : corneasMovementLerp)
        if (Object* t = target.get()) t->localRotation = Quat::fromEulerDegrees({r.range(-33.0f, 33.0f), r.range(-33.0f, 33.0f), 0});
}

void playersCorneas::start() {
    anim = object().get<Animator>();
    newLooks();
}

void playersCorneas::update() {
    const float t = fSpeed * engine().deltaTime();
    for (std::size_t i = 0; i < corneasMovement.size() && i < corneasMovementLerp.size(); ++i) {
        Object* pupil = corneasMovement[i].get();
        Object* target = corneasMovementLerp[i].get();
        if (pupil && target) pupil->localRotation = nlerp(pupil->localRotation, target->localRotation, t);
    }
}

void playersCorneas::corneasBlinkMovement() {
    for (auto& eye : iCornea)
        if (eye) eye->play("i cornea");
    Random& r = engine().random();
    if (r.range(0, 1) == 0) newLooks();
    if (anim) anim->setFloat("anim", r.range(0.05f, 1.0f));
}

void playersCorneas::stressMode() {
    if (anim) anim->setEnabled(false);
    if (corneasMovementLerp.size() >= 2) {
        if (Object* l = corneasMovementLerp[0].get()) l->localRotation = Quat::fromEulerDegrees({0, -30, 0});
        if (Object* r = corneasMovementLerp[1].get()) r->localRotation = Quat::fromEulerDegrees({0, 30, 0});
    }
}

}  // namespace velun
