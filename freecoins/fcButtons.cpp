#include "freecoins/fcButtons.h"

#include "freecoins/AD.h"
#include "freecoins/cafemyket.h"
#include "freecoins/fcController.h"
#include "freecoins/fcDaily.h"
#include "freecoins/fcNotoficationer.h"
#include "freecoins/fcRoulette.h"
#include "freecoins/timeController.h"
#include "freecoins/PanelGrant.h"
#include "platform/Engine.h"
#include "platform/ProfileStore.h"
#include "platform/Reachability.h"
#include "platform/Task.h"
#include "platform/TextShaper.h"
#include "stage/MusicManager.h"
#include "stage/ProfileKeys.h"
#include "stage/notification.h"

namespace velun {

namespace {

const char* const kClockLoading = "یه لحظه صبر کن، ساعت هنوز از سرور نرسیده :)";
const char* const kClockFailing = "ساعت سرور در دسترس نیست، کمی بعد دوباره امتحان کن :(";
const char* const kClockUnbelievable = "ساعتی که سرور داد درست نبود، کمی بعد دوباره امتحان کن :(";

void toast(const std::string& text) {
    if (notification::instance) notification::instance->sendNotif(text, "notif");
}

}  // namespace

void fcButtons::awake() { anim = component<Animator>(); }

bool fcButtons::shown() const {
    const Animator* a = anim.get();
    return a && a->getBool("anim");
}

void fcButtons::fcButtonsDown() {
    if (!shown()) return;
    Vec3& scale = object().localScale;
    scale = {scale.x / 1.1f, scale.y / 1.1f, scale.z / 1.1f};
    if (MusicManager::instance) MusicManager::instance->mPlayer("click", 30);
}

void fcButtons::fcButtonsUp() {
    if (!shown()) return;
    object().localScale = object().localScale * 1.1f;
}

void fcButtons::stampAndRemind(const std::string& source, std::size_t record) {
    if (fcNotoficationer::instance) fcNotoficationer::instance->notificationManager(source);
    if (fcController* fc = fcController::instance; fc && record < fc->freeCoinsClasses.size())
        fc->freeCoinsClasses[record].setDateTime(*fc);
}

// The video's cooldown and reminder start only once the video is on screen; the stamp is the
// clock's as it was at the tap, in case the video takes focus away and the clock reloads.
void fcButtons::offerVideo(const timeController& clock) {
    fcController* fc = fcController::instance;
    AD* ad = AD::instance;
    if (!fc || fc->freeCoinsClasses.empty() || !ad || !ad->rewardedReady()) {
        if (ad && !ad->rewardedReady()) ad->offerRewarded(*this, nullptr);  // the user asked: load again
        toast("فعلا تبلیغ در دسترس نیست :(");
        return;
    }
    const FreeCoins::Stamp stamp = fc->freeCoinsClasses[0].stampNow(clock);
    ProfileStore& profile = *services().profile;
    profile.setInt(key::freeCoin, 1);
    ad->offerRewarded(*this, [this, stamp](bool shown) {
        if (!shown) {
            services().profile->setInt(key::freeCoin, 0);
            return;
        }
        if (fcNotoficationer::instance) fcNotoficationer::instance->notificationManager("ad");
        if (fcController* f = fcController::instance; f && !f->freeCoinsClasses.empty())
            f->freeCoinsClasses[0].setDateTime(*f, stamp);
    });
}

void fcButtons::fcButtonsFunction(std::string method) {
    if (!shown()) return;
    if (!services().reachability || services().reachability->current() == NetworkReachability::None) {
        toast("به اینترنت وصل نیستی :/");
        return;
    }
    // A cooldown is stamped by the online clock; while it is being loaded again its values are
    // those of the moment it stopped, so no source that counts time is used until it is back.
    const bool timed = method == "ad" || method == "roulette" || method == "daily";
    const timeController* clock = timeController::instance;
    if (timed && (!clock || !clock->isDateTimeLoaded)) {
        if (!clock || !clock->hasFailed())
            toast(kClockLoading);
        else
            toast(clock->lastFailure() == timeController::Failure::Unbelievable ? kClockUnbelievable : kClockFailing);
        return;
    }
    if (const Object* countdown = object().child(1); countdown && countdown->activeInHierarchy()) {
        const UiText* t = countdown->get<UiText>();
        toast("باید   " + shapeWith(services().shaper, t ? t->text : "") + "   صبر کنی");
        return;
    }
    // The cooldown is stamped before the source runs, so it counts whether or not it pays.
    if (method == "ad") {
        offerVideo(*clock);
    } else if (method == "roulette") {
        stampAndRemind("roulette", 1);
        if (fcRoulette::instance) fcRoulette::instance->fcRouletteOn();
    } else if (method == "daily") {
        stampAndRemind("daily", 2);
        if (fcDaily::instance) fcDaily::instance->fcDailyOn();
    } else if (method == "rate") {
        rate();
    }
}

void fcButtons::rate() {
    ProfileStore& profile = *services().profile;
    if (profile.getInt(key::rateUs) != 0) {
        toast("قبلا نظرتو برامون نوشتی :)");
        return;
    }
    if (rating_) return;  // the last tap's page is still being handed on
    const Opening o = cafemyket::instance ? cafemyket::instance->openCommentPage() : Opening::Refused;
    if (o == Opening::Waiting) {
        rating_ = true;
        startSequence(waitForTheStore());
        return;
    }
    rated(o == Opening::Opened);
}

Task fcButtons::waitForTheStore() {
    Opening o = Opening::Waiting;
    while (o == Opening::Waiting) {
        co_await wait(0.1);
        o = cafemyket::instance ? cafemyket::instance->commentPageOutcome() : Opening::Refused;
    }
    rating_ = false;
    rated(o == Opening::Opened);
}

// Paid only when something on the device took the store's page.
void fcButtons::rated(bool opened) {
    if (!opened) {
        toast("فروشگاه باز نشد، بعدا دوباره امتحان کن :(");
        return;
    }
    ProfileStore& profile = *services().profile;
    if (profile.getInt(key::rateUs) != 0) return;
    profile.setInt(key::rateUs, 1);
    grantFreeCoins(*this, CoinSource::Rate);
}

}  // namespace velun
