#include "freecoins/AD.h"

#include <cctype>

#include "freecoins/PanelGrant.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/ProfileStore.h"
#include "platform/Settings.h"
#include "stage/ProfileKeys.h"
#include "stage/notification.h"

namespace velun {

AD* AD::instance = nullptr;

bool isAdId(const std::string& id) {
    if (id.size() != 36) return false;
    for (std::size_t i = 0; i < id.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? id[i] != '-' : !std::isxdigit(static_cast<unsigned char>(id[i]))) return false;
    }
    return true;
}

Advertising* AD::sdk() const { return services().ads; }

void AD::awake() {
    // One layer for the whole run: a second one finds the first still alive and stays quiet.
    if (instance && instance != this) return;
    instance = this;
    if (Settings* s = services().settings) {
        if (appId.empty()) appId = s->getString("adAppId");
        if (bannerId.empty()) bannerId = s->getString("adBannerId");
        if (interstitialId.empty()) interstitialId = s->getString("adInterstitialId");
        if (rewardedId.empty()) rewardedId = s->getString("adRewardedId");
    }
    for (const std::string* id : {&appId, &bannerId, &interstitialId, &rewardedId})
        if (!id->empty() && !isAdId(*id)) log::warn("advertising id '" + *id + "' is not a 36-character id");
    if (Advertising* a = sdk()) a->setListener([this](AdPlacement p, AdEvent e) { report(p, e); });
    initialize();
}

void AD::onDestroy() {
    if (instance != this) return;
    if (Advertising* a = sdk()) a->setListener(nullptr);
    instance = nullptr;
}

void AD::initialize() {
    if (initializeAD) return;
    if (Advertising* a = sdk()) a->initialize(appId);
    invoke([this] { askAds(); }, 1);
}

void AD::askAds() {
    askBanner();
    askInterstitial();
    askRewarded();
}

void AD::askBanner() {
    ++bannerAd;
    if (Advertising* a = sdk()) a->load(AdPlacement::Banner, bannerId);
}

void AD::askInterstitial() {
    ++listenerStitial;
    loadAgain(AdPlacement::Interstitial);
}

void AD::askRewarded() {
    ++listenerRewrded;
    loadAgain(AdPlacement::Rewarded);
}

// A shown, closed or failed advert is used up: the next one is loaded at once.
void AD::loadAgain(AdPlacement p) {
    const int i = static_cast<int>(p);
    loading_[i] = true;
    if (Advertising* a = sdk()) a->load(p, p == AdPlacement::Interstitial ? interstitialId : rewardedId);
}

// A failed load is tried again a few times, further apart each time; then the placement waits
// until someone asks for it.
void AD::loadFailed(AdPlacement p) {
    const int i = static_cast<int>(p);
    loading_[i] = false;
    if (p == AdPlacement::Banner || failures_[i] >= kLoadRetries) return;
    const double after = 10.0 * (1 << failures_[i]);
    ++failures_[i];
    loading_[i] = true;
    startSequence(retryLoad(p, after));
}

Task AD::retryLoad(AdPlacement p, double after) {
    co_await wait(after);
    loadAgain(p);
}

bool AD::rewardedReady() const {
    const Advertising* a = sdk();
    return a && a->isLoaded(AdPlacement::Rewarded);
}

bool AD::offerRewarded(const Living& owner, std::function<void(bool)> then) {
    Advertising* a = sdk();
    if (!a) return false;
    if (!a->isLoaded(AdPlacement::Rewarded)) {
        if (!rewardedFailure_.empty()) log::info("placement: " + rewardedId + " not ready: " + rewardedFailure_);
        // The user asks: a placement that gave up loading starts over.
        if (!loading_[static_cast<int>(AdPlacement::Rewarded)]) {
            failures_[static_cast<int>(AdPlacement::Rewarded)] = 0;
            loadAgain(AdPlacement::Rewarded);
        }
        return false;
    }
    offer_ = {owner.lifeToken(), std::move(then)};
    rewardEarned_ = false;
    a->show(AdPlacement::Rewarded);
    return true;
}

void AD::answerOffer(bool shown) {
    Offer o = std::move(offer_);
    offer_ = {};
    const std::shared_ptr<LifeToken> owner = o.owner.lock();
    if (owner && owner->alive && o.then) o.then(shown);
}

void AD::BannerVisible() {
    if (initializeAD)
        if (Advertising* a = sdk()) a->show(AdPlacement::Banner);
}

void AD::BannerInVissible() {
    if (initializeAD)
        if (Advertising* a = sdk()) a->hide(AdPlacement::Banner);
}

void AD::showInterstitialOrRewarded(const std::string& kind) {
    Advertising* a = sdk();
    if (!a) return;
    const AdPlacement p = kind == "interstitial" ? AdPlacement::Interstitial : AdPlacement::Rewarded;
    if (kind != "interstitial" && kind != "rewarded") return;
    if (!a->isLoaded(p)) return;
    if (p == AdPlacement::Rewarded) rewardEarned_ = false;
    a->show(p);
}

void AD::OnAdLoaded() {
    if (Advertising* a = sdk()) a->show(AdPlacement::Banner);
    initializeAD = true;
}

void AD::OnAdClicked() { askBanner(); }
void AD::OnInterstitialAdLoaded() {}
void AD::OnRewardedLoaded() {}

void AD::OnRewardedClosed(const std::string& placement, bool earned) {
    ProfileStore& profile = *services().profile;
    if (!earned || profile.getInt(key::freeCoin) <= 0) return;
    profile.setInt(key::freeCoin, 0);
    if (!grantFreeCoins(*this, CoinSource::Ad)) log::warn("placement: " + placement + " rewarded, but pays nothing");
}

void AD::OnError(const std::string& placement, const std::string& reason) {
    log::info("placement: " + placement + " error: " + reason);
    // Kept for the moment the user asks for a video: a failure at start-up happens under the
    // cloud cover, where nobody reads a toast.
    if (placement == rewardedId) rewardedFailure_ = reason;
}

// The SDK's reports, turned into the handlers above.
void AD::report(AdPlacement p, AdEvent e) {
    const std::string& id = p == AdPlacement::Banner ? bannerId : p == AdPlacement::Interstitial ? interstitialId : rewardedId;
    const int i = static_cast<int>(p);
    switch (e) {
        case AdEvent::Loaded:
            loading_[i] = false;
            failures_[i] = 0;
            if (p == AdPlacement::Banner) OnAdLoaded();
            else if (p == AdPlacement::Interstitial) OnInterstitialAdLoaded();
            else {
                rewardedFailure_.clear();
                OnRewardedLoaded();
            }
            break;
        case AdEvent::Rewarded: rewardEarned_ = true; break;
        case AdEvent::Opened:
            if (p == AdPlacement::Rewarded) answerOffer(true);
            break;
        case AdEvent::Closed:
            if (p == AdPlacement::Rewarded) {
                // Every listener registered for the placement hears the close.
                for (int n = 0; n < std::max(1, listenerRewrded); ++n) OnRewardedClosed(id, rewardEarned_);
                rewardEarned_ = false;
            }
            if (p != AdPlacement::Banner) loadAgain(p);
            break;
        case AdEvent::FailedToLoad:
            OnError(id, "failed to load");
            loadFailed(p);
            break;
        case AdEvent::FailedToShow:
            OnError(id, "failed to show");
            // The user asked for this one and is told.
            if (p == AdPlacement::Rewarded && offer_.then) {
                if (notification::instance) notification::instance->sendNotif("فعلا تبلیغ در دسترس نیست :(", "notif");
                answerOffer(false);
            }
            if (p != AdPlacement::Banner) loadAgain(p);
            break;
    }
}

}  // namespace velun
