#include "match/animTrzCameraUi.h"

#include "platform/Object.h"

namespace velun {

animTrzCameraUi* animTrzCameraUi::instance = nullptr;

void animTrzCameraUi::awake() {
    if (anim) anim->setEnabled(false);
    object().setActive(false);
}

// After the animators, so the roll of this frame is the one copied.
void animTrzCameraUi::lateUpdate() {
    fTrz = object().localRotation.zDegrees();
    if (fTrz > 180) fTrz -= 360;
    if (Object* cam = tCamera.get()) cam->localRotation = Quat::aboutZ(fTrz);
    if (Object* ui = tUi.get()) ui->localRotation = Quat::aboutZ(-fTrz);
}

void animTrzCameraUi::GoOn() {
    if (anim) anim->setEnabled(true);
    object().setActive(true);
}

void animTrzCameraUi::DeActiveSelf() {
    object().setActive(false);
    if (Object* cam = tCamera.get()) cam->localRotation = Quat{};
    if (Object* ui = tUi.get()) ui->localRotation = Quat{};
}

}  // namespace velun
