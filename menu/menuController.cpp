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
#include "stage/CoinGrants.h"
#include "stage/ProfileKeys.h"
#include "stage/RoomTable.h"
#include "stage/Wallet.h"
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
    // Whoever pays or charges, the count moves toward the new balance.
    Wallet::changed.listen(*this, [this](const ProfileStore& profile, int balance) {
        if (&profile == services().profile) iCoins = balance;
    });
    Wallet::granted.listen(*this, [this](const ProfileStore& profile, const CoinGrant& prize) {
        if (&profile == services().profile) celebrate(prize);
    });
    firstRunBlocks();
    ProfileStore& profile = *services().profile;
    profile.setInt(key::aiPossibility, 88);
    iCoins = Wallet(profile).balance();
    fCoins = 0;
    startSequence(starttt());
}

void menuController::firstRunBlocks() {
    ProfileStore& profile = *services().profile;
    if (profile.getInt(key::firstInstall) == 0) {
        profile.setInt(key::firstInstall, 1);
        profile.setString(key::playerName, "player");
        profile.setInt(key::skin(0), 1);
        profile.setInt(key::playerSkin, 0);
        Wallet(profile).startWith(60);
        profile.setInt(key::tutorials, 0);
        profile.setInt(key::rateUs, 0);
        // The entries of the first room, the one a new player starts in.
        if (const auto& rows = RoomTable::of(engine().dataDir()).rows(); !rows.empty())
            profile.setInt(key::roomEntries(rows.front().name), 0);
    }
    // Separate from the first block, so that installations from before the free coins get them too.
    if (profile.getInt(key::firstInstall2) == 0) {
        profile.setInt(key::firstInstall2, 1);
        for (const char* s : kSources) profile.setString(key::freeCoinsDate(s), "0000-00-00");
        for (const char* s : kSources) profile.setString(key::freeCoinsTime(s), "00:00:01");
    }
}

void menuController::update() {
    fCoins += (static_cast<float>(iCoins) - fCoins) * std::clamp(engine().deltaTime() * 1.5f, 0.0f, 1.0f);
    if (UiText* text = coins.get())
        text->text = shapeWith(services().shaper, std::to_string(static_cast<long>(std::nearbyint(fCoins))));
}

void menuController::BtnCoinsUpdate() { iCoins = Wallet(*services().profile).balance(); }

void menuController::shopPanelItems(std::string item) {
    // The prizes are data (content/coinGrants.json); a name that is none of them pays nothing.
    if (const CoinGrant* prize = CoinGrants::of(engine().dataDir()).byItemName(item))
        Wallet(*services().profile).grant(*prize);
    BtnCoinsUpdate();
}

void menuController::celebrate(const CoinGrant& prize) {
    if (!prize.toast.empty()) toast(prize.toast.c_str());
    else if (prize.level > 0 && menuPlayer::instance) menuPlayer::instance->userStartHappiness(prize.level);
}

int menuController::roomEntriesOfFirstRoom(const ProfileStore& profile) const {
    const auto& rows = RoomTable::of(engine().dataDir()).rows();
    return rows.empty() ? 0 : profile.getInt(key::roomEntries(rows.front().name));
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
    if (profile.getInt(key::tutorials) == 0) {
        profile.setInt(key::tutorials, 1);
        if (tController::instance) tController::instance->tutorialsOn();
    } else if (profile.getInt(key::rateUs) == 0 && roomEntriesOfFirstRoom(profile) > 4 &&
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
