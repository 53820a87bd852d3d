#include "players/aiPlayersDisconnector.h"

#include "platform/Engine.h"
#include "players/MatchFloor.h"
#include "players/aiPlayers.h"
#include "players/playersDetailes.h"
#include "stage/MusicManager.h"

namespace velun {

void aiPlayersDisconnector::onEnable() {
    if (setUpDone_) return;
    setUpDone_ = true;
    Object* parent = object().parent();
    if (parent) {
        aiP = parent->get<aiPlayers>();
        pd = parent->get<playersDetailes>();
        aiPg = parent;
    }
    sr = object().get<SpriteRenderer>();
    leaving = false;
    skinsHatShadowPants.clear();
    if (aiPlayers* ai = aiP.get()) {
        SpriteRenderer* hat = ai->skinHat.get();
        skinsHatShadowPants.emplace_back(hat);
        Object* hatShadow = hat ? hat->object().child(0) : nullptr;
        skinsHatShadowPants.emplace_back(hatShadow ? hatShadow->get<SpriteRenderer>() : nullptr);
        skinsHatShadowPants.emplace_back(ai->skinPants.get());
    }
    Random& random = engine().random();
    if (random.range(1, 29) < 27) {
        invoke([this] { iSayHello(); }, random.range(0.9, 1.2));
        return;
    }
    iWantToLeave4aiPlayers = true;
    if (MatchFloor::instance) MatchFloor::instance->leave(aiPg.get());
}

void aiPlayersDisconnector::iSayHello() {
    const bool userSeated = MatchFloor::instance && MatchFloor::instance->userSeated();
    if (userSeated && engine().random().range(1, 9) >= 3) {
        if (MusicManager::instance) MusicManager::instance->mPlayer("aiP hello", 10);
        if (Object* b = bubble.get()) b->setActive(true);
    }
    object().setActive(false);
}

void aiPlayersDisconnector::leavingTheRoomStart() { startSequence(leavingTheRoom()); }

Task aiPlayersDisconnector::leavingTheRoom() {
    Random& random = engine().random();
    co_await wait(random.range(1.2, 5.1));
    if (playersDetailes* record = pd.get()) {
        const bool left = random.range(0, 1) == 0;
        const float dx = left ? random.range(-3.0f, -2.1f) : random.range(2.1f, 3.0f);
        const float dy = random.range(-2.4f, -1.5f);
        record->targetPosition = record->targetPosition + Vec3{dx, dy, 0};
        record->flipX();
    }
    leaving = true;
    if (Object* me = aiPg.get()) me->setParent(nullptr, true);
    co_await wait(0.3);
    if (MatchFloor::instance) MatchFloor::instance->layOutSeats();
    if (Object* me = aiPg.get()) me->setActive(false);
}

void aiPlayersDisconnector::update() {
    if (!leaving || !sr) return;
    sr->color = lerp(sr->color, colorFadeOut, speed * engine().deltaTime());
    const float a = sr->color.a;
    for (auto& s : spriteRendereres)
        if (s) s->color.a = a;
    for (auto& s : skinsHatShadowPants)
        if (s) s->color.a = a;
    for (auto& t : textMeshes)
        if (t) t->color.a = a;
}

}  // namespace velun
