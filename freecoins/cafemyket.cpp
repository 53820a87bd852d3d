#include "freecoins/cafemyket.h"

#include "platform/Engine.h"
#include "platform/Intents.h"
#include "platform/Settings.h"

namespace velun {

cafemyket* cafemyket::instance = nullptr;

void cafemyket::rateUs() {
    Intents* intents = services().intents;
    if (!intents) return;
    const Settings* s = services().settings;
    Intent i;
    i.action = "android.intent.action.VIEW";
    i.data = "myket://comment?id=" + intents->packageId();
    i.package = s ? s->getString("storePackage", "ir.mservices.market") : "ir.mservices.market";
    // Nothing waits for the store app: whether it opens changes nothing here.
    intents->start(i);
}

}  // namespace velun
