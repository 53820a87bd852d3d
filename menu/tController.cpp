#include "menu/tController.h"

#include <cmath>

#include "platform/Engine.h"
#include "platform/TextShaper.h"
#include "platform/UiText.h"
#include "platform/Window.h"
#include "stage/MusicManager.h"

namespace velun {

tController* tController::instance = nullptr;

namespace {

// Hidden objects keep their animator parameters; a closing flag left set would close them again
// as soon as they are shown.
void showAfresh(Object& o) {
    if (Animator* a = o.get<Animator>()) a->setBool("anim", false);
    o.setActive(true);
}

}  // namespace

tController::~tController() {
    if (instance == this) instance = nullptr;
}

void tController::awake() {
    // A tutorial from an earlier scene that is still alive keeps the role.
    if (instance) return;
    instance = this;
    isOnOff = false;
}

void tController::tutorialsOn() {
    isOnOff = true;
    if (UiImage* bg = background.get()) {
        bg->blocksInput = true;
        showAfresh(bg->object());
    }
    setCaption(0);
    if (Animator* next = nextGo.get()) showAfresh(next->object());
    if (Object* s = skip.get()) s->setActive(true);
    if (MusicManager::instance) MusicManager::instance->fVolume = 0.1f;
    iGifCards = 0;
    showCard(0);
}

void tController::BtnNext() {
    // The button is still on screen while it closes; a press then does nothing.
    if (!isOnOff) return;
    if (MusicManager::instance) MusicManager::instance->mPlayer("gif cards");
    const int count = static_cast<int>(gifCards.size());
    if (iGifCards >= 0 && iGifCards < count)
        if (Animator* card = gifCards[iGifCards].get()) card->setBool("anim", true);
    if (iGifCards == count - 2) setCaption(1);
    if (iGifCards >= count - 1) {
        tutorialsOff();
        return;
    }
    ++iGifCards;
    showCard(iGifCards);
}

void tController::BtnSkip() {
    if (!isOnOff) return;
    if (iGifCards >= 0 && iGifCards < static_cast<int>(gifCards.size()))
        if (Animator* card = gifCards[iGifCards].get()) card->setBool("anim", true);
    tutorialsOff();
}

void tController::BtnPrevious() {
    if (!isOnOff || iGifCards <= 0) return;
    if (MusicManager::instance) MusicManager::instance->mPlayer("gif cards");
    if (Animator* card = gifCards[iGifCards].get()) card->object().setActive(false);
    --iGifCards;
    setCaption(0);
    showCard(iGifCards);
}

void tController::update() {
    if (!isOnOff) {
        swiping_ = false;
        return;
    }
    const PointerState& p = engine().pointer();
    if (p.down) {
        swiping_ = true;
        swipeFrom_ = p.screen;
    }
    if (!p.up || !swiping_) return;
    swiping_ = false;
    const float dx = p.screen.x - swipeFrom_.x, dy = p.screen.y - swipeFrom_.y;
    const float least = 0.12f * static_cast<float>(engine().view().width);
    if (std::fabs(dx) < least || std::fabs(dx) < 1.5f * std::fabs(dy)) return;
    if (dx > 0) BtnNext();
    else BtnPrevious();
}

void tController::tutorialsOff() {
    isOnOff = false;
    if (UiImage* bg = background.get()) {
        bg->blocksInput = false;
        if (Animator* a = bg->object().get<Animator>()) a->setBool("anim", true);
    }
    if (Animator* next = nextGo.get()) next->setBool("anim", true);
    if (Object* s = skip.get()) s->setActive(false);
    if (MusicManager::instance) MusicManager::instance->fVolume = MusicManager::instance->fVolumeTarget;
}

void tController::setCaption(std::size_t entry) {
    Animator* next = nextGo.get();
    if (!next || entry >= nextTxt.size()) return;
    if (Object* label = next->object().child(0))
        if (auto* text = label->get<UiText>()) text->text = shapeWith(services().shaper, nextTxt[entry]);
}

void tController::showCard(int index) {
    if (index < 0 || index >= static_cast<int>(gifCards.size())) return;
    if (Animator* card = gifCards[index].get()) showAfresh(card->object());
}

bool tController::onKey(const KeyEvent& key) {
    if (key.kind != KeyEvent::Kind::Back || !isOnOff || instance != this) return false;
    tutorialsOff();
    return true;
}

}  // namespace velun
