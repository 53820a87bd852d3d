#include "players/CrownClown.h"

#include "platform/Engine.h"
#include "players/playersDetailes.h"

namespace velun {

CrownClown* CrownClown::crown = nullptr;
CrownClown* CrownClown::clown = nullptr;

void CrownClown::awake() {
    if (!sr) sr = object().get<SpriteRenderer>();
    if (imCrown) crown = this;
    if (imClown) clown = this;
}

void CrownClown::onDestroy() {
    if (crown == this) crown = nullptr;
    if (clown == this) clown = nullptr;
}

void CrownClown::update() {
    const float dt = engine().deltaTime();
    const float f = clamp01(speed * dt);
    Object* t = target.get();
    // A mark on a hidden avatar (a ghost) would show where it walks: it hides with it and waits.
    if (t && !t->activeInHierarchy()) {
        if (SpriteRenderer* s = sr.get()) s->color.a = 0;
        return;
    }
    Vec3 goal = t ? t->position() + offset : Vec3{};
    // The score moves (against the seat's jitter, onto an answer); the marks belong to the head and the nose.
    if (t && t->parent())
        if (auto* pd = t->parent()->get<playersDetailes>()) goal = goal - Vec3{pd->scoreOffHome().x, pd->scoreOffHome().y, 0};
    const Vec3 p = object().position();
    object().setPosition(p + (goal - p) * f);
    if (SpriteRenderer* s = sr.get(); s && colorTargets.size() >= 2)
        s->color = lerp(s->color, colorTargets[t ? 1 : 0], speed * dt);
}

}  // namespace velun
