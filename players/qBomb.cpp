#include "players/qBomb.h"

#include "platform/Object.h"

namespace velun {

void qBomb::awake() {
    if (!sp) sp = object().get<SpriteRenderer>();
}

void qBomb::update() {
    if (!sp) return;
    color = sp->color;
    color.a = 1;
    if (skinHat) skinHat->color = color;
    if (skinPants) skinPants->color = color;
}

void qBomb::DeActiveSelf() { object().setActive(false); }

}  // namespace velun
