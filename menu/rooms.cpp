#include "menu/rooms.h"

#include "freecoins/AD.h"
#include "menu/menuController.h"
#include "stage/PendingEntry.h"
#include "menu/roomsController.h"
#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/ProfileStore.h"
#include "platform/Reachability.h"
#include "stage/MusicManager.h"
#include "stage/animClouds.h"
#include "stage/ProfileKeys.h"
#include "stage/RoomTable.h"
#include "stage/Wallet.h"
#include "stage/notification.h"

namespace velun {
namespace {

void toast(const char* text) {
    if (notification::instance) notification::instance->sendNotif(text, "notif");
}

void allowPresses() {
    if (roomsController::instance) roomsController::instance->roomsCanBeClick = true;
}

bool online(const Services& s) {
    if (!s.reachability) return false;
    const NetworkReachability r = s.reachability->current();
    return r == NetworkReachability::Mobile || r == NetworkReachability::LocalNetwork;
}

}  // namespace

void rooms::BtnsDown() {
    roomsController* rc = roomsController::instance;
    if (!rc || !rc->roomsCanBeClick) return;
    rc->roomsCanBeClick = false;
    rc->roomsName = object().name;
    pressed_ = true;
    object().localScale = object().localScale * (1 / 1.1f);
    if (MusicManager::instance) MusicManager::instance->mPlayer("click", 44);
}

void rooms::BtnsUp() {
    roomsController* rc = roomsController::instance;
    if (!pressed_ || !rc || rc->roomsName != object().name) return;
    pressed_ = false;
    object().localScale = object().localScale * 1.1f;
    // A finger that slid off the button before letting go changes its mind: nothing is charged.
    if (const Button* b = component<Button>(); b && !b->releaseIsTap()) {
        allowPresses();
        return;
    }
    // The button is named after its room; a name the table does not know enters nothing.
    if (const RoomRules* room = RoomTable::of(engine().dataDir()).find(object().name)) enterRoom(*room);
}

void rooms::enterRoom(const RoomRules& room) {
    // The lock comes first, so a locked room says so even without a network. A free room has none.
    if (room.entry > 0)
        if (Object* lock = object().find("lock"); lock && lock->activeInHierarchy()) {
            toast("این اتاق فعلا قفل است :/");
            allowPresses();
            return;
        }
    if (online(services())) {
        ProfileStore& profile = *services().profile;
        Wallet wallet(profile);
        if (!wallet.canPay(room.entry)) {
            toast("سکه کافی نداری :/");
            allowPresses();
        } else {
            if (animClouds::instance) animClouds::instance->animCloudsOn("game");
            // Kept as pending in the same frame, so a quit before the match gives it back.
            if (room.entry > 0 && wallet.spend(room.entry)) recordPendingEntry(profile, room.entry);
            profile.setString(key::room, room.name);
            if (MusicManager::instance) MusicManager::instance->fVolume = 0.1f;
            const std::string entries = key::roomEntries(room.name);
            profile.setInt(entries, profile.getInt(entries) + 1);
        }
        if (AD::instance) AD::instance->initialize();
    } else {
        toast("به اینترنت وصل نیستی :/");
        allowPresses();
    }
}

}  // namespace velun
