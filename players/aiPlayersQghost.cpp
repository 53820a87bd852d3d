#include "players/aiPlayersQghost.h"

#include "platform/Engine.h"
#include "players/MatchFloor.h"
#include "stage/MusicManager.h"

namespace velun {

void aiPlayersQghost::awake() {
    if (MatchFloor::instance) MatchFloor::instance->joinGhosts(*this);
}

void aiPlayersQghost::turn(bool visible) {
    Engine& e = engine();
    if (Object* puff = gQueGhost.get()) {
        const Vec3 p = object().position();
        Object* copy = e.instantiate(*puff, {p.x, p.y, p.z - 1});
        copy->localRotation = Quat::aboutZ(e.random().range(-28.0f, 28.0f));
        copy->setActive(true);
    }
    if (MusicManager::instance) MusicManager::instance->mPlayer("queGhost", 0);
    static const char* parts[] = {"shadow", "body line", "body", "face", "i left", "i right", "skins", "mouth", "score", "nick name"};
    for (const char* name : parts)
        if (Object* child = object().find(name)) child->setActive(visible);
}

void aiPlayersQghost::queGhostOn() { turn(false); }
void aiPlayersQghost::queGhostOff() { turn(true); }

}  // namespace velun
