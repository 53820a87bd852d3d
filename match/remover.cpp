#include "match/remover.h"

#include "match/controller.h"
#include "match/matchWords.h"
#include "match/playersParent.h"
#include "match/qController.h"
#include "match/qGhost.h"
#include "match/swController.h"
#include "platform/Engine.h"
#include "platform/SpriteRenderer.h"
#include "players/CrownClown.h"
#include "players/aiPlayersQghost.h"
#include "players/player.h"
#include "players/playersStress.h"
#include "stage/MusicManager.h"
#include "players/playersDetailes.h"

namespace velun {

remover* remover::instance = nullptr;

void remover::awake() { oneTime4eachQuestion.assign(10, false); }

void remover::removerOn() {
    if (!playersParent::instance) return;
    Object& parent = playersParent::instance->object();
    if (parent.childCount() == 0) return;
    startSequence(removerOnnn(parent.child(parent.childCount() - 1)));
}

namespace {

void cue(const char* name, int vibrate) {
    if (MusicManager::instance) MusicManager::instance->mPlayer(name, vibrate);
}

}  // namespace

Task remover::removerOnnn(Ref<Object> gPlayer) {
    Engine& e = engine();
    co_await wait(2.1);
    if (removerBackground) removerBackground->setBool("anim", true);
    cue("removerBg", 0);
    co_await wait(1.2);
    if (Object* target = gPlayer.get()) {
        if (removerLight) {
            const Vec3 p = target->position();
            removerLight->object().setPosition({p.x, p.y, p.z + 1.11f});
            const Color tint = controller::instance ? controller::instance->colorTarget : Color{};
            if (auto* sr = removerLight->object().get<SpriteRenderer>()) sr->color = lerp(Color{1, 1, 1, 1}, tint, 0.54f);
            removerLight->setBool("anim", true);
        }
        cue("removerLight", 10);
        if (auto* stress = target->get<playersStress>()) stress->stressOn();
    }
    co_await wait(1.11);
    if (playersParent::instance && CrownClown::clown) {
        Object& parent = playersParent::instance->object();
        if (parent.childCount() >= 2) CrownClown::clown->target = parent.child(parent.childCount() - 2)->find("score");
    }
    if (Object* target = gPlayer.get()) {
        if (player::instance && player::instance->queBomb) {
            const Vec3 p = target->position();
            e.instantiate(*player::instance->queBomb, {p.x, p.y - 0.42f, p.z - 0.1f})->setActive(true);
        }
        cue("queBomb", 10);
    }
    co_await wait(0.1);
    bool wasUser = false;
    int place = 0, of = 0, points = 0;
    if (Object* target = gPlayer.get()) {
        wasUser = target->tag == "player";
        if (wasUser && playersParent::instance) {
            // Out in the last place of those still there.
            place = static_cast<int>(playersParent::instance->object().childCount());
            of = place + removed_;
            if (auto* pd = target->get<playersDetailes>()) points = std::max(0, pd->iScore);
        }
        if (controller* c = controller::instance) std::erase_if(c->gAllPlayers, [&](const Ref<Object>& p) { return p.get() == target; });
        if (auto* ghost = target->get<aiPlayersQghost>(); ghost && qGhost::instance)
            std::erase_if(qGhost::instance->aiPlayersQueGhost, [&](const Ref<aiPlayersQghost>& g) { return g.get() == ghost; });
        e.destroy(target);
        ++removed_;
    }
    co_await wait(1.2);
    if (removerLight) removerLight->setBool("anim", false);
    co_await wait(0.5);
    if (removerBackground) removerBackground->setBool("anim", false);
    if (playersParent::instance) playersParent::instance->positionator();
    // The match is over for an eliminated user: its result stays until it goes back to the menu.
    if (wasUser) {
        if (swController::instance) swController::instance->eliminated(place, of, points);
        co_return;
    }
    if (qController::instance) qController::instance->Loading();
}

}  // namespace velun
