#include "stage/animClouds.h"

#include "stage/PendingEntry.h"
#include "platform/Engine.h"
#include "platform/ProfileStore.h"
#include "stage/RoomTable.h"
#include "platform/Settings.h"
#include "stage/MusicManager.h"
#include "stage/notification.h"

namespace velun {

namespace {
constexpr double kClosingSeconds = 0.9;  // the cover's closing animation
}  // namespace

animClouds* animClouds::instance = nullptr;
Signal<> animClouds::reopenedAfterRefund;

void animClouds::awake() {
    // A scene starts under the cover with its loading done: the words wait for a scene change.
    showLoading(false);
    // The addresses are settings, so that a machine without internet can use loopback ones.
    if (urlGoogle.empty() && services().settings) urlGoogle = services().settings->getList("internetCheckUrls");
}

void animClouds::animCloudsOn() {
    isOnOff = true;
    if (Animator* a = anim()) a->setBool("anim", true);
    if (MusicManager::instance) MusicManager::instance->mPlayer("animClouds on");
}

void animClouds::animCloudsOn(const std::string& sceneName) {
    animCloudsOn();
    if (sceneName == "game") startSequence(InternetAccess(sceneName));
    else startSequence(GoToThisScene(sceneName));
}

void animClouds::showLoading(bool shown) {
    if (Object* words = object().find("cover/loading")) words->setActive(shown);
}

void animClouds::animCloudsOff() {
    isOnOff = false;
    showLoading(false);
    if (Animator* a = anim()) a->setBool("anim", false);
    if (MusicManager::instance) MusicManager::instance->mPlayer("animClouds off");
}

Task animClouds::GoToThisScene(std::string sceneName) {
    co_await wait(kClosingSeconds);
    showLoading(true);
    co_await wait(1.5 - kClosingSeconds);
    engine().loadScene(sceneName);
}

Task animClouds::InternetAccess(std::string sceneName) {
    co_await wait(kClosingSeconds);
    showLoading(true);
    co_await wait(1.0 - kClosingSeconds);
    weHaveInternetAccess = false;
    int previous = 0;
    for (int attempts = 0; attempts <= 2; ++attempts) {
        if (urlGoogle.empty()) break;
        int index = previous;
        for (int d = 0; d < 999; ++d) {
            index = engine().random().range(0, static_cast<int>(urlGoogle.size()) - 1);
            if (index != previous) {
                previous = index;
                break;
            }
        }
        HttpResult r = co_await get(urlGoogle[index]);
        if (r.ok) {
            weHaveInternetAccess = true;
            clearPendingEntry(*services().profile);
            engine().loadScene(sceneName);
            co_return;
        }
        co_await wait(0.1);
    }
    // The fee taken at the tap is the one recorded then; the wallet tells the scene the new balance.
    settlePendingEntry(*services().profile, RoomTable::of(engine().dataDir()).dearestEntry());
    showLoading(false);
    if (notification::instance) notification::instance->sendNotif("مشکلی پیش امده بعدا دوباره تلاش کنید...", "notif");
    co_await wait(1.2);
    animCloudsOff();
    reopenedAfterRefund.emit();
}

}  // namespace velun
