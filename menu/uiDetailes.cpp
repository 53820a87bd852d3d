#include "menu/uiDetailes.h"

#include "platform/Engine.h"
#include "platform/Lifecycle.h"

namespace velun {

void uiDetailes::awake() {
    if (engine().findAllWithTag("uiDetailes").size() > 1) {
        // A copy brought by a reloaded scene: it goes with that scene instead of piling up.
        object().keepOnLoad = false;
        object().setActive(false);
        return;
    }
    object().keepOnLoad = true;
    if (services().lifecycle) services().lifecycle->keepAwake(true);
}

}  // namespace velun
