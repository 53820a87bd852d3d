#include "menu/menuController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "freecoins/AD.h"
#include "freecoins/cafemyket.h"
#include "freecoins/fcController.h"
#include "freecoins/timeController.h"
#include "menu/menuPlayer.h"
#include "menu/roomsController.h"
#include "menu/tController.h"
#include "menu/uiBtnsSetting.h"
#include "platform/Engine.h"
#include "platform/Intents.h"
#include "platform/Math.h"
#include "platform/ProfileStore.h"
#include "platform/Reachability.h"
#include "platform/Settings.h"
#include "platform/TextShaper.h"
#include "stage/LeftMatch.h"
#include "stage/animClouds.h"
#include "stage/notification.h"

namespace velun {

menuController* menuController::instance = nullptr;

namespace {

const char* const kSources[] = {"ad", "roulette", "daily", "rate", "invite"};

void toast(const char* text) {
    if (notification::instance) notification::instance->sendNotif(text, "notif");
}

}  // namespace

void menuController::awake() {
    animClouds::entryRefunded.listen(*this, [this] { BtnCoinsUpdate(); });
    firstRunBlocks();
    ProfileStore& profile = *services().profile;
    profile.setInt("velun-aiPossibility", 88);
    iCoins = profile.getInt("velun-coins");
    fCoins = 0;
    startSequence(starttt());
}

void menuController::firstRunBlocks() {
    ProfileStore& profile = *services().profile;
    if (profile.getInt("itsFirsTimeUserInstallOurGame") == 0) {
        profile.setInt("itsFirsTimeUserInstallOurGame", 1);
        profile.setString("velun-playername", "player");
        profile.setInt("velun-skin0", 1);
        profile.setInt("player-skin", 0);
        profile.setInt("velun-coins", 60);
        profile.setInt("velun-tutorials", 0);
        profile.setInt("velun-rateUs", 0);
        profile.setInt("velun-userPlayedRoom5ThreeTime", 0);
    }
    // Separate from the first block, so that installations from before the free coins get them too.
    if (profile.getInt("itsFirsTimeUserInstallOurGame2") == 0) {
        profile.setInt("itsFirsTimeUserInstallOurGame2", 1);
        for (const char* s : kSources) profile.setString(std::string("velun-freeCoinsDate") + s, "0000-00-00");
        for (const char* s : kSources) profile.setString(std::string("velun-freeCoinsTime") + s, "00:00:01");
    }
}

void menuController::update() {
    fCoins += (static_cast<float>(iCoins) - fCoins) * std::clamp(engine().deltaTime() * 1.5f, 0.0f, 1.0f);
    if (UiText* text = coins.get())
        text->text = shapeWith(services().shaper, std::to_string(static_cast<long>(std::nearbyint(fCoins))));
}

void menuController::BtnCoinsUpdate() { iCoins = services().profile->getInt("velun-coins"); }

void menuController::shopPanelItems(std::string item) {
    struct Grant {
        const char* item;
        int coins;
        const char* toast;  // or else the menu avatar celebrates at `level`
        int level;
    };
    static const Grant kGrants[] = {
        {"fcAd", 5, "5 تا سکه گرفتی :)", 0},     {"fcRoulettex5", 5, nullptr, 1},
        {"fcRoulettex10", 10, nullptr, 1},       {"fcRoulettex15", 15, nullptr, 1},
        {"fcRoulettex20", 20, nullptr, 2},       {"fcRoulettex25", 25, nullptr, 2},
        {"fcRoulettex30", 30, nullptr, 2},       {"fcDailyx9", 9, nullptr, 1},
        {"fcDailyx30", 30, nullptr, 2},          {"fcDailyx60", 60, nullptr, 3},
        {"fcRate", 30, "30 سکه دریافت کردی :)", 0}};
    for (const Grant& g : kGrants) {
        if (item != g.item) continue;
        ProfileStore& profile = *services().profile;
        profile.setInt("velun-coins", saturatingAdd(profile.getInt("velun-coins"), g.coins));
        if (g.toast) toast(g.toast);
        else if (menuPlayer::instance) menuPlayer::instance->userStartHappiness(g.level);
        break;
    }
    BtnCoinsUpdate();
}

void menuController::instagram() {
    if (!services().intents || !services().settings) return;
    const std::string link = services().settings->getString("socialLink");
    if (!link.empty()) services().intents->openUrl(link);
}

Task menuController::starttt() {
    co_await wait(engine().random().range(1.5f, 3.0f));
    // The menu stays covered until the device reports a network.
    while (!services().reachability || services().reachability->current() == NetworkReachability::None) {
        toast("به اینترنت وصل نیستی :/");
        co_await wait(3);
    }
    if (animClouds::instance) animClouds::instance->animCloudsOff();
    // The last match ended when the player left the game in the middle of it.
    if (takeLeftMatch(*services().profile)) toast("مسابقهٔ قبلی تمام شد، چون وسط مسابقه از بازی بیرون رفتی.");
    co_await wait(1);
    if (Animator* a = uiCoins.get()) a->setBool("anim", true);
    co_await wait(0.6);
    if (roomsController::instance) roomsController::instance->roomsOn();
    co_await wait(0.6);
    if (uiBtnsSetting::instance)
        if (Animator* a = uiBtnsSetting::instance->anim.get()) a->setBool("anim", true);
    if (timeController::instance) timeController::instance->startFetch();
    co_await wait(1);
    ProfileStore& profile = *services().profile;
    if (profile.getInt("velun-tutorials") == 0) {
        profile.setInt("velun-tutorials", 1);
        if (tController::instance) tController::instance->tutorialsOn();
    } else if (profile.getInt("velun-rateUs") == 0 && profile.getInt("velun-userPlayedRoom5ThreeTime") > 4 &&
               cafemyket::storeCanOpen(*this)) {
        // Only where the store's page can open: elsewhere the coins could never be had.
        co_await wait(1.5);
        toast("نظرتو برامون بنویس و 30 تا سکه بگیر :)");
        co_await wait(1);
        if (fcController::instance && fcController::instance->freeCoinsClasses.size() > 3)
            if (Object* button = fcController::instance->freeCoinsClasses[3].gFreeCoins.get())
                if (Animator* a = button->get<Animator>()) a->play("freeCoins shake");
    }
    if (AD* ad = AD::instance) {
        ad->initialize();
        ad->BannerVisible();
    }
}

}  // namespace velun
