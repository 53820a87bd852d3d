#include "match/RoomReadyTimer.h"

#include "match/controller.h"
#include "match/playersParent.h"
#include "platform/Engine.h"
#include "platform/ProfileStore.h"
#include "stage/RoomTable.h"

namespace velun {

RoomReadyTimer* RoomReadyTimer::instance = nullptr;

void RoomReadyTimer::awake() {
    itsDingDingDing = false;
    iCounter = 6;
    iRRT = currentRoom(*this).seatsToStart;
}

int RoomReadyTimer::seated() const {
    return playersParent::instance ? static_cast<int>(playersParent::instance->object().childCount()) : 0;
}

void RoomReadyTimer::update() {
    // A room with no seats (an unknown room) never gets ready.
    if (iRRT > 0 && seated() >= iRRT && anim && !anim->getBool("anim") && !itsDingDingDing) TimerStart();
}

void RoomReadyTimer::TimerStart() {
    iCounter = 6;
    if (tTimer) tTimer->text = "6";
    if (anim) anim->setBool("anim", true);
}

void RoomReadyTimer::TimerStop() {
    if (anim) anim->setBool("anim", false);
}

void RoomReadyTimer::TimerReset() {
    iCounter = 6;
    if (tTimer) tTimer->text = "6";
}

void RoomReadyTimer::TimerCounting() {
    if (itsDingDingDing) return;
    if (iCounter <= 0) {
        itsDingDingDing = true;
        if (anim) anim->setBool("anim", false);
        if (controller::instance) controller::instance->DingDingDing();
        invoke([this] { DestroySelf(); }, 1.5);
        return;
    }
    iCounter -= 1;
    if (tTimer) tTimer->text = std::to_string(iCounter);
    if (seated() <= 2) TimerStop();
}

void RoomReadyTimer::DestroySelf() { engine().destroy(&object()); }

}  // namespace velun
