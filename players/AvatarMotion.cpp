#include "players/AvatarMotion.h"

#include "platform/Engine.h"
#include "players/MatchFloor.h"
#include "players/qBomb.h"
#include "stage/MusicManager.h"

namespace velun {

bool AvatarMotion::walk(float dt) {
    Engine& e = avatar.engine();
    pd.targetPosition.z = avatar.position().y;
    avatar.setPosition(moveTowards(avatar.position(), pd.targetPosition, (speed + speedBoost) * dt));
    if (speedBoost > 0) speedBoost -= dt;
    const Vec3 p = avatar.position();
    const float d = Vec2{p.x - pd.targetPosition.x, p.y - pd.targetPosition.y}.length();
    if (d > 0.3f) {
        if (animTrz && !animTrz->activeSelf()) {
            animTrz->setActive(true);
            if (animBreath) animBreath->setFloat("speed", speed);
        }
        return false;
    }
    if (animTrz && animTrz->activeSelf()) {
        arrived = true;
        animTrz->setActive(false);
        animTrz->localRotation = Quat::aboutZ(e.random().range(-1.0f, 1.0f));
        if (animBreath) animBreath->setFloat("speed", e.random().range(0.3f, 1.5f));
    }
    return true;
}

void AvatarMotion::react(Object* queBomb, Object* queStick, Object* queBombBody, SpriteRenderer* hat,
                         SpriteRenderer* pants) {
    if (pd.myTag.empty() || !pd.iVoted) return;
    Engine& e = avatar.engine();
    const Vec3 t = pd.targetPosition;
    if (pd.myTag == "bomb" && !pd.myTagBomb && pd.myTagBombingRightNow) {
        pd.myTagBomb = true;
        if (queBomb) e.instantiate(*queBomb, {t.x, t.y - 0.42f, t.z - 1})->setActive(true);
        if (MusicManager::instance) MusicManager::instance->mPlayer("queBomb", 10);
        if (queBombBody) {
            if (auto* overlay = queBombBody->get<qBomb>()) {
                overlay->skinHat = hat;
                overlay->skinPants = pants;
            }
            queBombBody->setActive(true);
        }
    } else if (pd.myTag == "stick" && !pd.myTagStick) {
        pd.myTagStick = true;
        if (queStick) {
            Object* mark = e.instantiate(*queStick, {t.x, t.y, t.z - 1});
            mark->localRotation = Quat::aboutZ(e.random().range(0.0f, 360.0f));
            const Color tint = MatchFloor::instance ? MatchFloor::instance->tint() : Color{};
            if (auto* sr = mark->get<SpriteRenderer>()) sr->color = lerp(Color{1, 1, 1, 1}, tint, e.random().range(0.51f, 0.9f));
            mark->setActive(true);
        }
        if (MusicManager::instance) MusicManager::instance->mPlayer("queStick", 10);
    }
}

void AvatarMotion::mirror() {
    const Vec3 body = animBreath ? animBreath->object().localScale : Vec3{1, 1, 1};
    avatar.localScale = {body.x * pd.tsx, body.y, 1};
}

void AvatarMotion::wear(Object* skin, Ref<SpriteRenderer>& hat, Ref<SpriteRenderer>& pants) {
    if (!skin) return;
    if (skin->child(0)) hat = skin->child(0)->get<SpriteRenderer>();
    if (skin->child(1)) pants = skin->child(1)->get<SpriteRenderer>();
}

void AvatarMotion::takeSeat(Object& avatar, playersDetailes* pd) {
    if (pd) pd->targetPosition = avatar.position();
    if (MatchFloor::instance) MatchFloor::instance->seat(avatar);
    if (pd) pd->setEnabled(true);
    if (Object* eyes = avatar.findBelow("corneasBlinkMovementer")) eyes->setActive(true);
}

}  // namespace velun
