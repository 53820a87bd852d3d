#include "menu/roomsController.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/ProfileStore.h"
#include "stage/MusicManager.h"
#include "stage/ProfileKeys.h"
#include "stage/RoomTable.h"
#include "stage/animClouds.h"

namespace velun {

roomsController* roomsController::instance = nullptr;

void roomsController::awake() {
    animClouds::reopenedAfterRefund.listen(*this, [this] { roomsCanBeClick = true; });
    isOnOff = false;
    roomsCanBeClick = true;
    // Decided once per visit: entries made now unlock a room at the next one.
    std::vector<Object*> buttons;
    if (room10) buttons.push_back(room10.get());
    for (auto& card : roomsOFC)
        if (Animator* a = card.get())
            if (Object* b = a->object().find(a->object().name); b && std::find(buttons.begin(), buttons.end(), b) == buttons.end())
                buttons.push_back(b);
    for (Object* button : buttons) showLock(*button);
}

void roomsController::showLock(Object& button) {
    const RoomRules* room = RoomTable::of(engine().dataDir()).find(button.name);
    Object* lock = button.find("lock");
    // A room no other room's entries unlock keeps the lock the scene gives it.
    if (!room || room->unlockAfter.empty() || !lock) return;
    const int n = services().profile->getInt(key::roomEntries(room->unlockAfter));
    if (n >= room->unlockEntries) lock->setActive(false);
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
