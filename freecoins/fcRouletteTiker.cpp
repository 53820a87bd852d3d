#include "freecoins/fcRouletteTiker.h"

#include "freecoins/PanelRules.h"
#include "platform/Object.h"

namespace velun {

void fcRouletteTiker::onEnable() { fDistance = 60; }

void fcRouletteTiker::update() {
    trz = object().localRotation.zDegrees();
    if (!wheelTickDue(trz, trzLast, fDistance)) return;
    trzLast = trz;
    if (AudioSource* source = au.get()) source->play();
    fDistance = nextTickSpacing(fDistance);
}

}  // namespace velun
