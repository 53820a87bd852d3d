#include "players/txt3DpointsCoins.h"

#include "platform/Engine.h"
#include "platform/Utf8.h"
#include "players/playersDetailes.h"

namespace velun {

void txt3DpointsCoins::awake() {
    WorldText* t = txt3D.get();
    if (!t) return;
    if (iPoint > 0) {
        t->color = cPointPositive;
        t->text = "+" + std::to_string(iPoint);
    } else if (iPoint < 0) {
        t->color = cPointNegative;
        t->text = std::to_string(iPoint);
    } else {
        t->color = cCoin;
        t->text = "ﻪﮑﺳ " + std::to_string(iCoin);
    }
    if (SpriteRenderer* p = plate.get()) p->size.x = labelPlateWidth(codePointCount(t->text), fPlateCharWidth, fPlatePadding);
    // Three line breaks lift the text above its anchor.
    t->text += "\n\n\n";
    if (anim) anim->setInteger("leftORright", engine().random().range(1, 2));
}

}  // namespace velun
