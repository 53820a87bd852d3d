#include "freecoins/FreeCoinClasses.h"

#include "freecoins/AD.h"
#include "freecoins/cafemyket.h"
#include "freecoins/fcButtons.h"
#include "freecoins/fcController.h"
#include "freecoins/fcDaily.h"
#include "freecoins/fcNotoficationer.h"
#include "freecoins/fcRoulette.h"
#include "freecoins/fcRouletteTiker.h"
#include "freecoins/fcStoreOnly.h"
#include "freecoins/timeController.h"
#include "platform/ClassRegistry.h"

namespace velun {

void registerFreeCoinClasses(ClassRegistry& r) {
    // No registry instance: a second clock leaves the live one in charge (timeController::awake).
    r.add<timeController>("timeController")
        .op("start", &timeController::startFetch)
        .op("timeControllerTikTok", &timeController::timeControllerTikTok);
    r.add<fcController>("fcController")
        .instance(&fcController::instance)
        .field("freeCoinsClasses", &fcController::freeCoinsClasses)
        .op("fcControllerTikTok", &fcController::fcControllerTikTok);
    r.add<fcButtons>("fcButtons")
        .op("fcButtonsDown", &fcButtons::fcButtonsDown)
        .op("fcButtonsUp", &fcButtons::fcButtonsUp)
        .op("fcButtonsFunction", &fcButtons::fcButtonsFunction);
    r.add<fcNotoficationer>("fcNotoficationer")
        .instance(&fcNotoficationer::instance);
    r.add<cafemyket>("cafemyket").instance(&cafemyket::instance);
    r.add<fcStoreOnly>("fcStoreOnly").field("withoutStore", &fcStoreOnly::withoutStore);
    r.add<fcDaily>("fcDaily")
        .instance(&fcDaily::instance)
        .field("colorCarts", &fcDaily::colorCarts)
        .field("childBg", &fcDaily::childBg)
        .field("childLight", &fcDaily::childLight)
        .field("childText", &fcDaily::childText)
        .field("carts", &fcDaily::carts)
        .op("fcDailyOn", &fcDaily::fcDailyOn)
        .op("cartsDown", &fcDaily::cartsDown)
        .op("cartsUp", &fcDaily::cartsUp);
    r.add<fcRoulette>("fcRoulette")
        .instance(&fcRoulette::instance)
        .field("childBg", &fcRoulette::childBg)
        .field("childText", &fcRoulette::childText)
        .field("imgRoulette", &fcRoulette::imgRoulette)
        .op("fcRouletteOn", &fcRoulette::fcRouletteOn)
        .op("fcRdown", &fcRoulette::fcRdown)
        .op("fcRup", &fcRoulette::fcRup)
        .op("fcRouletteEnd", &fcRoulette::fcRouletteEnd);
    r.add<fcRouletteTiker>("fcRouletteTiker").field("au", &fcRouletteTiker::au);
    r.add<AD>("AD")
        .field("appId", &AD::appId)
        .field("bannerId", &AD::bannerId)
        .field("interstitialId", &AD::interstitialId)
        .field("rewardedId", &AD::rewardedId);
}

}  // namespace velun
