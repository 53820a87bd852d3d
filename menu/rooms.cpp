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
#include "stage/notification.h"

namespace velun {
namespace {

void toast(const char* text) {
    if (notification::instance) notification::instance->sendNotif(text, "notif");
}

void allowPresses() {
    if (roomsController::instance) roomsController::instance->roomsCanBeClick = true;
}

void updateCoins() {
    if (menuController::instance) menuController::instance->BtnCoinsUpdate();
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
    if (object().name == "room5") BtnRoom5();
    else if (object().name == "room10") BtnRoom10();
    else if (object().name == "roomProMax") BtnRoomProMax();
}

void rooms::BtnRoom5() {
    if (online(services())) {
        ProfileStore& profile = *services().profile;
        if (animClouds::instance) animClouds::instance->animCloudsOn("game");
        profile.setString("velun-room", "room5");
        if (MusicManager::instance) MusicManager::instance->fVolume = 0.1f;
        profile.setInt("velun-userPlayedRoom5ThreeTime", profile.getInt("velun-userPlayedRoom5ThreeTime") + 1);
        if (AD::instance) AD::instance->initialize();
    } else {
        toast("به اینترنت وصل نیستی :/");
        allowPresses();
    }
    updateCoins();
}

void rooms::BtnRoom10() { enterPaidRoom(30, "velun-userPlayedRoom10ThreeTime"); }

void rooms::BtnRoomProMax() { enterPaidRoom(100, "velun-userPlayedRoomProMaxThreeTime"); }

void rooms::enterPaidRoom(int cost, const char* counterKey) {
    // The lock comes first, so a locked room says so even without a network.
    if (Object* lock = object().find("lock"); lock && lock->activeInHierarchy()) {
        toast("این اتاق فعلا قفل است :/");
        allowPresses();
        return;
    }
    if (online(services())) {
        ProfileStore& profile = *services().profile;
        if (profile.getInt("velun-coins") < cost) {
            toast("سکه کافی نداری :/");
            allowPresses();
        } else {
            if (animClouds::instance) animClouds::instance->animCloudsOn("game");
            profile.setInt("velun-coins", profile.getInt("velun-coins") - cost);
            recordPendingEntry(profile, cost);
            profile.setString("velun-room", object().name);
            if (MusicManager::instance) MusicManager::instance->fVolume = 0.1f;
            profile.setInt(counterKey, profile.getInt(counterKey) + 1);
        }
        if (AD::instance) AD::instance->initialize();
    } else {
        toast("به اینترنت وصل نیستی :/");
        allowPresses();
    }
    updateCoins();
}

}  // namespace velun
