#include "freecoins/cafemyket.h"

#include "platform/Engine.h"
#include "platform/Intents.h"
#include "platform/Settings.h"

namespace velun {

cafemyket* cafemyket::instance = nullptr;

bool cafemyket::storeCanOpen(const Component& asker) {
    const Intents* intents = asker.services().intents;
    return intents && intents->storeCanOpen();
}

Opening cafemyket::commentPageOutcome() {
    Intents* intents = services().intents;
    return intents ? intents->outcome() : Opening::Refused;
}

Opening cafemyket::openCommentPage() {
    Intents* intents = services().intents;
    if (!intents) return Opening::Refused;
    const Settings* s = services().settings;
    Intent i;
    i.action = "android.intent.action.VIEW";
    i.data = "myket://comment?id=" + intents->packageId();
    i.package = s ? s->getString("storePackage", "ir.mservices.market") : "ir.mservices.market";
    return intents->open(i);
}

}  // namespace velun
