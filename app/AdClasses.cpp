#include "app/GameClasses.h"

#include "freecoins/AD.h"
#include "platform/ClassRegistry.h"

namespace velun {

void registerAdClasses(ClassRegistry& r) {
    r.add<AD>("AD")
        .field("appId", &AD::appId)
        .field("bannerId", &AD::bannerId)
        .field("interstitialId", &AD::interstitialId)
        .field("rewardedId", &AD::rewardedId)
        .op("initialize", &AD::initialize)
        .op("askAds", &AD::askAds)
        .op("BannerVisible", &AD::BannerVisible)
        .op("BannerInVissible", &AD::BannerInVissible)
        .op("showInterstitialOrRewarded", &AD::showInterstitialOrRewarded);
}

}  // namespace velun
