#pragma once
#include <string>

#include "platform/Advertising.h"
#include "platform/Component.h"

namespace velun {

// The advertising layer: a banner in the menu, an interstitial after a match, and the rewarded
// video behind the "ad" free-coin source.
class AD : public Component {
public:
    static AD* instance;

    std::string appId;
    std::string bannerId;
    int bannerAd = 0;  // how many banners were asked for
    std::string interstitialId;
    int listenerStitial = 0;  // listeners registered for the interstitial placement
    std::string rewardedId;
    int listenerRewrded = 0;  // listeners registered for the rewarded placement
    bool initializeAD = false;

    void awake() override;
    void onDestroy() override;
    void initialize();
    void askAds();
    void BannerVisible();
    void BannerInVissible();
    void showInterstitialOrRewarded(const std::string& kind);

    void OnAdLoaded();
    void OnAdClicked();
    void OnInterstitialAdLoaded();
    void OnRewardedLoaded();
    void OnRewardedClosed(const std::string& placement, bool earned);
    void OnError(const std::string& placement, const std::string& reason);

private:
    void askBanner();
    void askInterstitial();
    void askRewarded();
    void report(AdPlacement placement, AdEvent event);
    Advertising* sdk() const;
    bool rewardEarned_ = false;
};

// Whether an id has the advertising network's shape: 8-4-4-4-12 hexadecimal digits.
bool isAdId(const std::string& id);

}  // namespace velun
