#include "app/GameClasses.h"

#include "freecoins/fcDaily.h"
#include "freecoins/fcRoulette.h"
#include "freecoins/fcRouletteTiker.h"
#include "platform/ClassRegistry.h"

namespace velun {

void registerFreeCoinPanelClasses(ClassRegistry& r) {
    r.add<fcDaily>("fcDaily")
        .instance(&fcDaily::instance)
        .field("colorCarts", &fcDaily::colorCarts)
        .field("childBg", &fcDaily::childBg)
        .field("childLight", &fcDaily::childLight)
        .field("childText", &fcDaily::childText)
        .field("carts", &fcDaily::carts)
        .op("fcDailyOn", &fcDaily::fcDailyOn)
        .op("cartsDown", &fcDaily::cartsDown)
        .op("cartsUp", &fcDaily::cartsUp)
        .op("cartsOpening", &fcDaily::cartsOpening);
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
}

}  // namespace velun
