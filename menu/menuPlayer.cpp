#include "menu/menuPlayer.h"

#include "freecoins/fcDaily.h"
#include "freecoins/fcRoulette.h"
#include "menu/ShopRules.h"
#include "menu/keyboard.h"
#include "menu/menuController.h"
#include "menu/skinShop.h"
#include "menu/tController.h"
#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/ProfileStore.h"
#include "platform/Task.h"
#include "stage/MusicManager.h"
#include "stage/animClouds.h"
#include "stage/nicknameShown.h"
#include "stage/ProfileKeys.h"
#include "stage/Wallet.h"
#include "stage/notification.h"

namespace velun {

menuPlayer* menuPlayer::instance = nullptr;

namespace {

constexpr float kSquash = 0.3f;
constexpr float kPressScale = 1.1f;
constexpr int kDotsPerBurst = 60;

// The keyboard panel starts hidden, so it has no scene-wide instance until it first opens.
Object* findKeyboardPanel(const Engine& e) {
    std::vector<keyboard*> found;
    for (auto& root : e.roots()) root->getAllInChildren(found, true);
    for (keyboard* k : found)
        if (k->isPanel()) return &k->object();
    return nullptr;
}

}  // namespace

void menuPlayer::start() {
    // The shop's buttons live on the interface, in another template: take them from its panel.
    if (skinShop* shop = skinShop::instance) {
        if (!BtnSkinBuyer) BtnSkinBuyer = shop->BtnSkinBuyer;
        if (!BtnSkinChangerLeft) BtnSkinChangerLeft = shop->BtnSkinChangerLeft;
        if (!BtnSkinChangerRight) BtnSkinChangerRight = shop->BtnSkinChangerRight;
        if (!tSkinName) tSkinName = shop->tSkinName;
    }
    if (!gKeyboard) gKeyboard = findKeyboardPanel(engine());

    ProfileStore& profile = *services().profile;
    if (WorldText* t = nickname.get()) t->text = nicknameShown(services().shaper, profile.getString(key::playerName));
    if (Animator* a = animBreath.get()) a->setFloat("speed", engine().random().range(0.3f, 1.11f));
    iSkinChanger = profile.getInt(key::playerSkin);
    mpsSkinsFalse();
    showEntry(iSkinChanger);
    startSequence(blinking());
}

void menuPlayer::lateUpdate() {
    const Object* breath = animBreath ? &animBreath->object() : nullptr;
    const Vec3 s = breath ? breath->localScale : Vec3{1, 1, 1};
    object().localScale = {s.x + animBreathV2.x, s.y + animBreathV2.y, 1};
}

void menuPlayer::showEntry(int index) {
    // The arrows keep the index inside the list; a stored selection out of range shows nothing.
    if (index < 0 || index >= static_cast<int>(mps.size())) return;
    mps[static_cast<std::size_t>(index)].skinsLoading(*this);
}

void menuPlayer::mpsSkinsFalse() {
    for (const auto& entry : mps) entry.skinsFalse();
}

void menuPlayer::cue(const std::string& name, int vibrate) const {
    if (MusicManager::instance) MusicManager::instance->mPlayer(name, vibrate);
}

// ---- arrows and the skin button ----

void menuPlayer::changerDown(Animator* arrow) {
    if (!arrow || !arrow->getBool("anim")) return;
    animBreathV2.y -= kSquash;
    arrow->object().localScale = arrow->object().localScale * (1 / kPressScale);
    cue("click changers", 30);
}

void menuPlayer::changerUp(Animator* arrow, int step) {
    if (!arrow || !arrow->getBool("anim")) return;
    animBreathV2.y += kSquash;
    arrow->object().localScale = arrow->object().localScale * kPressScale;
    if (Object* button = BtnSkinBuyer.get())
        if (auto* a = button->get<Animator>()) a->setBool("anim", true);
    const int next = iSkinChanger + step;
    if (next < 0 || next >= static_cast<int>(mps.size())) return;
    iSkinChanger = next;
    mpsSkinsFalse();
    showEntry(iSkinChanger);
}

void menuPlayer::BtnSkinChangerLeftDown() { changerDown(BtnSkinChangerLeft.get()); }
void menuPlayer::BtnSkinChangerLeftUp() { changerUp(BtnSkinChangerLeft.get(), -1); }
void menuPlayer::BtnSkinChangerRightDown() { changerDown(BtnSkinChangerRight.get()); }
void menuPlayer::BtnSkinChangerRightUp() { changerUp(BtnSkinChangerRight.get(), +1); }

void menuPlayer::BtnSkinBuyerDown() {
    Object* button = BtnSkinBuyer.get();
    Animator* a = button ? button->get<Animator>() : nullptr;
    if (!a || !a->getBool("anim")) return;
    button->localScale = button->localScale * (1 / kPressScale);
    cue("click changers", 30);
}

void menuPlayer::BtnSkinBuyerUp() {
    Object* button = BtnSkinBuyer.get();
    Animator* a = button ? button->get<Animator>() : nullptr;
    if (!a || !a->getBool("anim")) return;
    button->localScale = button->localScale * kPressScale;
    // Bought or chosen only when the finger lets go over the button.
    if (const Button* b = button->get<Button>(); b && !b->releaseIsTap()) return;
    ProfileStore& profile = *services().profile;
    if (iPrice == 0) {
        profile.setInt(key::playerSkin, iSkinChanger);
        mpsSkinsFalse();
        showEntry(iSkinChanger);
        return;
    }
    // Both writes land in this frame's one commit: the coins and the skin go together or not at all.
    const int price = iPrice;
    if (!Wallet(profile).spend(price)) {
        if (notification::instance) notification::instance->sendNotif("پولت نمبرسه :|", "notif no money");
        return;
    }
    profile.setInt(key::skin(iSkinChanger), 1);
    mpsSkinsFalse();
    showEntry(iSkinChanger);
    if (const int level = celebrationLevel(price); level > 0) startSequence(userHappiness(level));
}

// ---- touching the avatar ----

bool menuPlayer::touchAllowed() const {
    if (Object* k = gKeyboard.get(); k && k->activeSelf()) return false;
    if (animClouds::instance && animClouds::instance->isOnOff) return false;
    if (tController::instance && tController::instance->isOnOff) return false;
    if (fcDaily::instance && fcDaily::instance->isOnOff) return false;
    if (fcRoulette::instance && fcRoulette::instance->isOnOff) return false;
    return true;
}

void menuPlayer::onPointerDown() {
    if (isUserPressing || !touchAllowed()) return;
    isUserPressing = true;
    animBreathV2.y -= kSquash;
    cue("jeghjeghe", 30);
}

void menuPlayer::onPointerUp() {
    if (!isUserPressing || !touchAllowed()) return;
    isUserPressing = false;
    animBreathV2.y += kSquash;
    if (Object* k = gKeyboard.get()) k->setActive(true);
}

// ---- blinking and celebrations ----

Task menuPlayer::blinking() {
    for (;;) {
        for (auto& eye : corneasBlink)
            if (Animator* a = eye.get()) a->play("i cornea");
        cue("menuPlayerBlink", 10);
        co_await wait(engine().random().range(3.0f, 6.0f));
    }
}

Object* menuPlayer::dotTemplate() const {
    if (menuController* m = menuController::instance; m && m->animDots) return m->animDots.get();
    return animDots.get();
}

Animator* menuPlayer::light() const {
    if (menuController* m = menuController::instance; m && m->dancerLight) return m->dancerLight.get();
    return dancerLight.get();
}

Task menuPlayer::userHappiness(int iHappinessLevel) {
    HappinessLevel level;
    if (!happinessLevel(iHappinessLevel, level)) co_return;
    Random& random = engine().random();
    Object* mouth = object().findBelow("mouth");
    const Ref<WorldText> smile = mouth ? mouth->get<WorldText>() : nullptr;
    if (Animator* a = animBreath.get()) a->setFloat("speed", random.range(level.speedMin, level.speedMax));
    if (smile) smile->text = ")";
    cue("userHappiness " + std::to_string(iHappinessLevel), 100);
    if (Animator* l = light()) l->play("dancerLight on");

    const int bursts = random.range(level.burstsMin, level.burstsMax);
    for (int b = 0; b < bursts; ++b) {
        const Vec3 at{random.range(-9.0f, 9.0f), random.range(0.0f, 9.0f), object().position().z + 0.3f};
        if (Object* source = dotTemplate())
            for (int d = 0; d < kDotsPerBurst; ++d) {
                // The template stands unturned; a hidden one wakes when shown.
                engine().instantiate(*source, at)->setActive(true);
            }
        cue("animDots", 10);
        co_await wait(random.range(0.1f, 0.6f));
    }
    co_await wait(random.range(1.5f, 2.4f));
    if (Animator* a = animBreath.get()) a->setFloat("speed", random.range(0.3f, 1.11f));
    if (smile) smile->text = "/";
}

void menuPlayer::userStartHappiness(int iHappinessLevel) { startSequence(userHappiness(iHappinessLevel)); }

}  // namespace velun
