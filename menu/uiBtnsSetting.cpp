#include "menu/uiBtnsSetting.h"

#include <iterator>

#include "menu/tController.h"
#include "platform/Engine.h"
#include "platform/Lifecycle.h"
#include "platform/ProfileStore.h"
#include "platform/Window.h"
#include "stage/MusicManager.h"
#include "stage/ProfileKeys.h"

namespace velun {

uiBtnsSetting* uiBtnsSetting::instance = nullptr;

namespace {

// The switches in the order of uiElementMusicSoundsVibrate.
const char* const kSwitches[] = {key::music, key::sounds, key::vibrates};

}  // namespace

void uiBtnsSetting::awake() {
    isOnOff = false;
    anim = object().get<Animator>();
    for (std::size_t i = 0; i < std::size(kSwitches); ++i)
        showMute(i, services().profile->getInt(kSwitches[i]) != 0);
}

void uiBtnsSetting::showMute(std::size_t button, bool muted) {
    if (button >= uiElementMusicSoundsVibrate.size()) return;
    if (Object* b = uiElementMusicSoundsVibrate[button].get())
        if (Object* mute = b->find("mute")) mute->setActive(muted);
}

void uiBtnsSetting::uiBtnMenuSetting() {
    isOnOff = !isOnOff;
    startSequence(uiElementsAnimator(isOnOff));
}

Task uiBtnsSetting::uiElementsAnimator(bool isOnOffTemp) {
    for (std::size_t i = 0; i < uiElements.size(); ++i) {
        if (Animator* a = uiElements[i].get()) a->setBool("anim", isOnOffTemp);
        co_await wait(0.1);
    }
    if (Object* o = uiElementsAnimatorOff.get()) o->setActive(isOnOffTemp);
}

void uiBtnsSetting::flip(const char* key, std::size_t button) {
    ProfileStore& profile = *services().profile;
    const int now = profile.getInt(key) == 0 ? 1 : 0;
    profile.setInt(key, now);
    showMute(button, now == 1);
}

void uiBtnsSetting::uiBtnMenuTutorial() {
    // The row folds away rather than stay open behind the cards.
    if (isOnOff) uiBtnMenuSetting();
    if (tController::instance) tController::instance->tutorialsOn();
}

void uiBtnsSetting::uiBtnMenuMusic() {
    flip(key::music, 0);
    if (MusicManager::instance) MusicManager::instance->uiBtnMenuMusicOff();
}

void uiBtnsSetting::uiBtnMenuSounds() { flip(key::sounds, 1); }

void uiBtnsSetting::uiBtnMenuVibrate() { flip(key::vibrates, 2); }

void uiBtnsSetting::uiBtnMenuQuit() {
    if (services().lifecycle) services().lifecycle->quit();
}

bool uiBtnsSetting::onKey(const KeyEvent& key) {
    if (key.kind != KeyEvent::Kind::Back || !isOnOff) return false;
    uiBtnMenuSetting();
    return true;
}

}  // namespace velun
