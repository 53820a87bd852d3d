#include "players/playersStress.h"

#include "platform/Engine.h"
#include "players/playersCorneas.h"

namespace velun {

void playersStress::stressOn() {
    if (Object* eyes = object().findBelow("corneasBlinkMovementer"))
        if (auto* c = eyes->get<playersCorneas>()) c->stressMode();
    if (animBreath) animBreath->setFloat("speed", engine().random().range(5.1f, 9.0f));
}

}  // namespace velun
