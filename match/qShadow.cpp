#include "match/qShadow.h"

#include "platform/Engine.h"
#include "players/player.h"
#include "stage/MusicManager.h"

namespace velun {

namespace {
// In front of everything on the floor, the answers' titles (drawn over the avatars) included.
constexpr float kAhead = 30;
}  // namespace

qShadow* qShadow::instance = nullptr;

void qShadow::awake() {
    isOnOff = false;
    anim = object().get<Animator>();
    object().setActive(false);
}

void qShadow::update() {
    // The user may have been eliminated: the shadow then stays where it is.
    Object* target = gPlayer.get();
    if (!target) return;
    const Vec3 goal = target->position() + v3Offset - Vec3{0, 0, kAhead};
    const Vec3 p = object().position();
    object().setPosition(p + (goal - p) * clamp01(fSpeed * engine().deltaTime()));
}

void qShadow::qShadowOn() {
    isOnOff = true;
    gPlayer = player::instance ? &player::instance->object() : nullptr;
    if (Object* target = gPlayer.get()) object().setPosition(target->position() - Vec3{0, 0, kAhead});
    object().setActive(true);
    if (anim) anim->setBool("anim", true);
    if (MusicManager::instance) MusicManager::instance->mPlayer("queShadow", 0);
}

void qShadow::qShadowOff() {
    isOnOff = false;
    if (anim) anim->setBool("anim", false);
    if (MusicManager::instance) MusicManager::instance->mPlayer("queShadow", 0);
    invoke([this] { qShadowOfff(); }, 1);
}

void qShadow::qShadowOfff() { object().setActive(false); }

}  // namespace velun
