#include "stage/events.h"

#include "platform/Engine.h"
#include "stage/MusicManager.h"

namespace velun {

Signal<> events::dailyCardFlipped;
Signal<> events::rouletteStopped;

void events::DestroySelf() { engine().destroy(&object()); }
void events::DeActiveSelf() { object().setActive(false); }
void events::itemsSoundsIn() {
    if (MusicManager::instance) MusicManager::instance->mPlayer("gif cards", 10);
}
void events::fcDailyCartsJumpingSound() {
    if (MusicManager::instance) MusicManager::instance->mPlayer("fcDaily carts jump", 30);
}
void events::fcDailyCartsFlips() {
    if (Object* back = object().child(0)) back->setActive(false);
    if (Object* face = object().child(1)) face->setActive(true);
    dailyCardFlipped.emit();
}
void events::fcRouletteEnd() {
    rouletteStopped.emit();
}

}  // namespace velun
