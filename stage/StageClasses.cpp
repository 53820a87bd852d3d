#include "stage/StageClasses.h"

#include "platform/ClassRegistry.h"
#include "stage/MusicManager.h"
#include "stage/animClouds.h"
#include "stage/camera.h"
#include "stage/events.h"
#include "stage/internetController.h"
#include "stage/notification.h"
#include "stage/uiButtons.h"

namespace velun {

void registerStageClasses(ClassRegistry& r) {
    r.add<MusicManager>("MusicManager")
        .instance(&MusicManager::instance)
        .field("players", &MusicManager::players)
        .field("acl", &MusicManager::acl)
        .field("fVolumeTarget", &MusicManager::fVolumeTarget)
        .field("fSpeed", &MusicManager::fSpeed);
    r.add<animClouds>("animClouds")
        .instance(&animClouds::instance)
        .field("urlGoogle", &animClouds::urlGoogle);
    r.add<notification>("notification")
        .instance(&notification::instance)
        .field("notif", &notification::notif)
        .field("notifSounds", &notification::notifSounds);
    r.add<camera>("camera")
        .instance(&camera::instance)
        .field("camSizeXY", &camera::camSizeXY)
        .field("camSpeed", &camera::camSpeed);
    r.add<events>("events")
        .op("DestroySelf", &events::DestroySelf)
        .op("DeActiveSelf", &events::DeActiveSelf)
        .op("itemsSoundsIn", &events::itemsSoundsIn)
        .op("fcDailyCartsJumpingSound", &events::fcDailyCartsJumpingSound)
        .op("fcDailyCartsFlips", &events::fcDailyCartsFlips)
        .op("fcRouletteEnd", &events::fcRouletteEnd);
    r.add<uiButtons>("uiButtons").op("uiBtnsDown", &uiButtons::uiBtnsDown).op("uiBtnsUp", &uiButtons::uiBtnsUp);
    r.add<internetController>("internetController")
        .instance(&internetController::instance)
        .field("url", &internetController::url);
}

}  // namespace velun
