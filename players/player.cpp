#include "players/player.h"

#include "platform/Engine.h"
#include "platform/ProfileStore.h"
#include "platform/Settings.h"
#include "players/AvatarMotion.h"
#include "players/MatchFloor.h"
#include "players/autoPlayer.h"
#include "stage/MusicManager.h"
#include "stage/internetController.h"
#include "stage/ProfileKeys.h"

namespace velun {

player* player::instance = nullptr;

void player::awake() {
    Engine& e = engine();
    pd = object().get<playersDetailes>();
    object().name = services().profile->getString(key::playerName);
    if (animBreath) animBreath->setFloat("speed", e.random().range(0.3f, 1.5f));
    speed = e.random().range(speed - 0.3f, speed + 0.3f);
    if (Object* skins = object().find("skins")) {
        const int index = services().profile->getInt(key::playerSkin);
        skin = skins->child(static_cast<std::size_t>(std::max(0, index)));
        if (!skin) skin = skins->child(0);
        if (Object* s = skin.get()) s->setActive(true);
        AvatarMotion::wear(skin.get(), skinHat, skinPants);
    }
    AvatarMotion::takeSeat(object(), pd.get());
    if (services().settings && services().settings->has("autoplay"))
        object().add<autoPlayer>()->skill = static_cast<float>(services().settings->getDouble("autoplay", 0));
}

void player::update() {
    playersDetailes* record = pd.get();
    if (!record) return;
    const PointerState& touch = engine().pointer();
    if (touch.down && !touch.overInterface) {
        if (internetController::instance && !internetController::instance->isConnected) return;
        const Vec3 w = engine().view().screenToWorld(touch.screen);
        MatchFloor* floor = MatchFloor::instance;
        const AnswerWindow window = floor ? floor->answerWindow() : AnswerWindow{};
        // Too early and too late are both told, and neither is kept: the opponents' timing is
        // balanced against the window's opening.
        if (window.revealing) {
            floor->tooEarly({w.x, w.y});
        } else if (window.timeUp) {
            floor->tooLate();
        } else if (!record->myTagBomb && !record->myTagStick && floor) {
            floor->vote(object(), {w.x, w.y});
        }
    }
    AvatarMotion motion{object(), *record, animBreath.get(), animTrz.get(), speed, speedBoost};
    if (motion.walk(engine().deltaTime()))
        motion.react(queBomb.get(), queStick.get(), queBombBody.get(), skinHat.get(), skinPants.get());
    motion.mirror();
}

void player::walking() {
    if (iWalk && MusicManager::instance) MusicManager::instance->mPlayer("walk");
}

}  // namespace velun
