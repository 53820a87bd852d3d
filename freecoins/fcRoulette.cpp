#include "freecoins/fcRoulette.h"

#include <string>

#include "freecoins/PanelGrant.h"
#include "freecoins/PanelRules.h"
#include "freecoins/PendingPrize.h"
#include "freecoins/fcRouletteTiker.h"
#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/TextShaper.h"
#include "platform/Window.h"
#include "stage/MusicManager.h"
#include "stage/events.h"
#include "stage/notification.h"

namespace velun {

fcRoulette* fcRoulette::instance = nullptr;

void fcRoulette::awake() {
    events::rouletteStopped.listen(*this, [this] { fcRouletteEnd(); });
}

namespace {

void cue(const char* name, int vibrate) {
    if (MusicManager::instance) MusicManager::instance->mPlayer(name, vibrate);
}

void setAnim(Animator* a, bool on) {
    if (a) a->setBool("anim", on);
}

}  // namespace

void fcRoulette::setWheelTakesTouches(bool on) {
    if (Button* b = imgRoulette ? imgRoulette->get<Button>() : nullptr) b->interactable = on;
}

Animator* fcRoulette::wheelAnimator() const { return imgRoulette ? imgRoulette->get<Animator>() : nullptr; }

UiText* fcRoulette::title() const {
    const Animator* a = childText.get();
    return a ? a->object().getInChildren<UiText>(true) : nullptr;
}

void fcRoulette::lateUpdate() {
    if (!imgRoulette || !imgRoulette->activeInHierarchy()) return;
    const Quat upright = Quat::aboutZ(-imgRoulette->localRotation.zDegrees());
    for (auto& child : imgRoulette->children())
        if (child->get<UiText>()) child->localRotation = upright;
}

void fcRoulette::setTikerEnabled(bool on) {
    if (imgRoulette)
        if (auto* tiker = imgRoulette->get<fcRouletteTiker>()) tiker->setEnabled(on);
}

void fcRoulette::setAllChildrenActive(bool on) {
    for (auto& child : object().children()) child->setActive(on);
}

void fcRoulette::fcRouletteOn() {
    isOnOff = true;
    if (MusicManager::instance) MusicManager::instance->fVolume = 0.1f;
    oneTimeSelected = false;
    setWheelTakesTouches(true);
    iCoins = 0;
    // Hidden animators keep their parameters: the last prize would spin the wheel at once.
    if (Animator* wheel = wheelAnimator()) wheel->setInteger("x...", 0);
    if (UiText* t = title()) {
        if (titleText_.empty()) titleText_ = t->text;
        t->text = titleText_;
    }
    setTikerEnabled(true);
    setAllChildrenActive(true);
    startSequence(fcRouletteAnimOn());
}

Task fcRoulette::fcRouletteAnimOn() {
    setAnim(childBg.get(), true);
    co_await wait(0.3);
    setAnim(childText.get(), true);
    co_await wait(0.3);
    setAnim(wheelAnimator(), true);
    cue("fcRoulette in", 30);
}

void fcRoulette::fcRdown() {
    if (oneTimeSelected || !imgRoulette) return;
    imgRoulette->localScale = pressedScale(imgRoulette->localScale);
    cue("fcClick", 30);
}

void fcRoulette::fcRup() {
    if (oneTimeSelected || !imgRoulette) return;
    oneTimeSelected = true;
    // Spun once: the turning wheel is no button any more (its square touch area turns with it).
    setWheelTakesTouches(false);
    imgRoulette->localScale = releasedScale(imgRoulette->localScale);
    iCoins = drawFreeCoinPrize(*this, CoinSource::Roulette);
    // Decided now, paid when the wheel stops: kept meanwhile, in this frame's commit.
    if (const CoinGrant* prize = freeCoinPrize(*this, CoinSource::Roulette, iCoins))
        recordPendingPrize(*services().profile, *prize);
    if (Animator* wheel = wheelAnimator()) wheel->setInteger("x...", iCoins);
}

void fcRoulette::fcRouletteEnd() {
    cue("fcRoulette prize", 30);
    if (grantFreeCoins(*this, CoinSource::Roulette, iCoins)) clearPendingPrize(*services().profile);
    // The wheel has stopped on it; the title says what was won while the panel stays.
    if (UiText* t = title()) t->text = shapeWith(services().shaper, wonLine(iCoins));
    startSequence(fcRouletteAnimOff());
}

Task fcRoulette::fcRouletteAnimOff() {
    co_await wait(engine().random().range(2.7f, 3.6f));
    setTikerEnabled(false);
    setAnim(wheelAnimator(), false);
    cue("fcRoulette in", 30);
    co_await wait(0.3);
    setAnim(childText.get(), false);
    co_await wait(0.3);
    setAnim(childBg.get(), false);
    co_await wait(1);
    setAllChildrenActive(false);
    // As after the daily cards: otherwise the menu stays quiet until something else restores it.
    if (MusicManager::instance) MusicManager::instance->fVolume = MusicManager::instance->fVolumeTarget;
    isOnOff = false;
}

bool fcRoulette::onKey(const KeyEvent& key) {
    if (key.kind != KeyEvent::Kind::Back || !isOnOff) return false;
    if (!oneTimeSelected && notification::instance) notification::instance->sendNotif("اول گردونه را بچرخان :)", "notif");
    return true;
}

}  // namespace velun
