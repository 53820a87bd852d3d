#include "menu/roomsController.h"

#include "platform/Engine.h"
#include "platform/ProfileStore.h"
#include "stage/MusicManager.h"
#include "stage/animClouds.h"

namespace velun {

roomsController* roomsController::instance = nullptr;

void roomsController::awake() {
    animClouds::reopenedAfterRefund.listen(*this, [this] { roomsCanBeClick = true; });
    isOnOff = false;
    roomsCanBeClick = true;
    // Decided once per visit: entries made now unlock the room at the next one.
    const int n = services().profile->getInt("velun-userPlayedRoom5ThreeTime");
    Object* lock = room10 ? room10->find("lock") : nullptr;
    if (!lock) return;
    if (n > 2) lock->setActive(false);
    else if (n >= 0)
        if (Object* marker = lock->child(static_cast<std::size_t>(n))) marker->setActive(true);
}

void roomsController::roomsOn() {
    isOnOff = true;
    if (MusicManager::instance) MusicManager::instance->mPlayer("rooms in");
    startSequence(cardsIn());
}

Task roomsController::cardsIn() {
    co_await nextFrame();
    for (auto& card : roomsOFC)
        if (Animator* a = card.get()) a->setBool("anim", true);
    if (!roomsOFC.empty())
        if (Animator* first = roomsOFC.front().get()) first->setBool("selected", true);
}

void roomsController::roomsSwitch(const std::string& name) {
    // A locked room answers with a toast; the frame stays on a room that can be entered.
    for (auto& card : roomsOFC)
        if (Animator* a = card.get(); a && a->object().name == name)
            if (Object* lock = a->object().find(name + "/lock"); lock && lock->activeInHierarchy()) return;
    for (auto& card : roomsOFC) {
        Animator* a = card.get();
        if (!a) continue;
        const bool chosen = a->object().name == name;
        a->setBool("selected", chosen);
        if (chosen) a->object().setAsLastSibling();
    }
}

}  // namespace velun
