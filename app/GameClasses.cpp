#include "app/GameClasses.h"

#include "freecoins/FreeCoinClasses.h"
#include "match/MatchClasses.h"
#include "menu/MenuClasses.h"
#include "players/PlayerClasses.h"
#include "stage/StageClasses.h"

namespace velun {

void registerGameClasses(ClassRegistry& registry, Automation& automation) {
    registerStageClasses(registry);
    registerMatchClasses(registry, automation);
    registerPlayerClasses(registry);
    registerMenuClasses(registry);
    registerFreeCoinClasses(registry);
}

}  // namespace velun
