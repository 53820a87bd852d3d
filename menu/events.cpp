#include "menu/events.h"

#include "menu/uiBtnsSetting.h"
#include "platform/Animator.h"
#include "platform/Engine.h"
#include "players/MusicManager.h"

namespace velun {

void events::DestroySelf() { engine().destroy(&object()); }
void events::DeActiveSelf() { object().setActive(false); }
void events::DeActiveSelfAnimator() {
    if (auto* a = object().get<Animator>()) a->setEnabled(false);
}
void events::answersTrz() { object().localRotation = Quat::aboutZ(engine().random().range(-1.11f, 1.11f)); }
void events::itemsSoundsIn() {
    if (MusicManager::instance) MusicManager::instance->mPlayer("gif cards", 10);
}
void events::uiElementsAnimatorOff() {
    if (uiBtnsSetting::instance) uiBtnsSetting::instance->uiBtnMenuSetting();
}

}  // namespace velun
