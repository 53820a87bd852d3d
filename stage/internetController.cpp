#include "stage/internetController.h"

#include "platform/Engine.h"
#include "platform/Lifecycle.h"
#include "platform/Log.h"
#include "platform/Reachability.h"
#include "platform/Settings.h"
#include "stage/LeftMatch.h"
#include "stage/MusicManager.h"
#include "stage/animClouds.h"
#include "stage/notification.h"

namespace velun {

internetController* internetController::instance = nullptr;

void internetController::awake() {
    userIsPlaying = true;
    if (url.empty() && services().settings) url = services().settings->getList("watchdogUrls");
}

void internetController::starttt() {
    iDissConnected = 0;
    isConnected = true;
    iUrl = 0;
    startConnector();
}

void internetController::startConnector() { startSequence(Connector()); }

void internetController::toast(const char* text) {
    if (notification::instance) notification::instance->sendNotif(text, "notif");
}

Task internetController::Connector() {
    co_await wait(1.0);
    Reachability* net = services().reachability;
    const bool reachable = net && net->current() != NetworkReachability::None;
    if (reachable) {
        iDissConnected = 0;
        isConnected = true;
    } else {
        const int n = iDissConnected;
        iDissConnected = n + 1;
        if (n == 1) {
            if (animClouds::instance) animClouds::instance->animCloudsOn();
            co_await wait(1.2);
            toast("ارتباط اینترنتی قطع شد :/");
            isConnected = false;
            if (MusicManager::instance) MusicManager::instance->networkConnectionErrorMuteOn();
        } else if (n == 2) {
            toast("در حال تلاش برای ارتباط با سرور ...");
        } else if (n >= 3) {
            if (animClouds::instance) animClouds::instance->animCloudsOn("menu");
            co_await wait(1.2);
            toast("ارتباط اینترنتی از دست رفت :(");
            log::info("network manager : app.Quit :(");
        }
    }
    if (isConnected && animClouds::instance && animClouds::instance->isOnOff) {
        toast("اینترنت وصل شد :)");
        co_await wait(1.2);
        if (animClouds::instance) animClouds::instance->animCloudsOff();
        if (MusicManager::instance) MusicManager::instance->networkConnectionErrorMuteOff();
    }
    if (iDissConnected > 0) co_await wait(1.5);
    iUrl += 1;
    if (iUrl > 8 && !url.empty()) {
        co_await get(url[engine().random().range(0, static_cast<int>(url.size()) - 1)]);
        iUrl = 0;
    }
    startConnector();
}

void internetController::onApplicationPause(bool paused) {
    if (!paused || !userIsPlaying) return;
    log::info("user is cheating :/");
    // Saved with this frame, before the application ends: the next start says why the match ended.
    if (services().profile) recordLeftMatch(*services().profile);
    if (services().lifecycle) services().lifecycle->quit();
}

}  // namespace velun
