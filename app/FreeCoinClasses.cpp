#include "app/GameClasses.h"

#include "freecoins/cafemyket.h"
#include "freecoins/fcButtons.h"
#include "freecoins/fcController.h"
#include "freecoins/fcNotoficationer.h"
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
        .instance(&fcNotoficationer::instance)
        .op("notificationManager", &fcNotoficationer::notificationManager)
        .op("notificationManagerDisplayed", &fcNotoficationer::notificationManagerDisplayed);
    r.add<cafemyket>("cafemyket").instance(&cafemyket::instance).op("rateUs", &cafemyket::rateUs);
    r.add<fcStoreOnly>("fcStoreOnly").field("withoutStore", &fcStoreOnly::withoutStore);
}

}  // namespace velun
