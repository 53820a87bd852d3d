#include "freecoins/fcDaily.h"

#include <string>

#include "freecoins/PanelGrant.h"
#include "freecoins/PanelRules.h"
#include "freecoins/PendingPrize.h"
#include "platform/Engine.h"
#include "platform/TextShaper.h"
#include "platform/UiText.h"
#include "platform/Window.h"
#include "stage/MusicManager.h"
#include "stage/events.h"
#include "stage/notification.h"

namespace velun {

fcDaily* fcDaily::instance = nullptr;

void fcDaily::awake() {
    events::dailyCardFlipped.listen(*this, [this] { cartsOpening(); });
}

namespace {

void cue(const char* name, int vibrate) {
    if (MusicManager::instance) MusicManager::instance->mPlayer(name, vibrate);
}

void setAnim(const Ref<Animator>& a, bool on) {
    if (Animator* animator = a.get()) animator->setBool("anim", on);
}

// The face's text is on the face itself or on one of its children, above its artwork.
UiText* prizeText(Object& face) {
    if (auto* t = face.get<UiText>()) return t;
    for (auto& child : face.children())
        if (auto* t = child->get<UiText>()) return t;
    return nullptr;
}

}  // namespace

UiText* fcDaily::title() const {
    const Animator* a = childText.get();
    return a ? a->object().getInChildren<UiText>(true) : nullptr;
}

Object* fcDaily::cart(int i) const {
    if (i < 0 || i >= static_cast<int>(carts.size()) || !carts[i]) return nullptr;
    return &carts[i]->object();
}

void fcDaily::setAllChildrenActive(bool on) {
    for (auto& child : object().children()) child->setActive(on);
}

void fcDaily::fcDailyOn() {
    isOnOff = true;
    iCanBeClicked = true;
    iCarts = -1;
    iCoins = 0;
    for (auto& c : carts) {
        if (!c) continue;
        if (Object* back = c->object().child(0)) back->setActive(true);
        if (Object* face = c->object().child(1)) {
            face->setActive(false);
            if (UiText* text = prizeText(*face)) {
                if (!prizeColorKept_) prizeColor_ = text->color, prizeColorKept_ = true;
                text->color = prizeColor_;
            }
        }
    }
    if (UiText* t = title()) {
        if (titleText_.empty()) titleText_ = t->text;
        t->text = titleText_;
    }
    colorPicked.assign(colorCarts.size(), false);
    const int last = static_cast<int>(colorCarts.size()) - 1;
    for (auto& c : carts) {
        const int index = pickCardColour(colorPicked, [&] { return engine().random().range(0, last); });
        if (c && index >= 0) c->color = colorCarts[index];
    }
    setAllChildrenActive(true);
    startSequence(fcDailyAnimOn());
    if (MusicManager::instance) MusicManager::instance->fVolume = 0.1f;
}

Task fcDaily::fcDailyAnimOn() {
    setAnim(childBg, true);
    co_await wait(0.3);
    setAnim(childText, true);
    co_await wait(0.3);
    for (auto& c : carts) {
        if (c)
            if (Animator* a = c->object().get<Animator>()) a->setBool("anim", true);
        cue("gif cards", 10);
        co_await wait(0.1);
    }
}

void fcDaily::cartsDown(int i) {
    if (!iCanBeClicked) return;
    Object* card = cart(i);
    if (!card) return;
    if (iCarts == -1) iCarts = i;
    card->localScale = pressedScale(card->localScale);
    cue("fcClick", 30);
}

void fcDaily::cartsUp(int i) {
    if (!iCanBeClicked) return;
    Object* card = cart(i);
    if (!card) return;
    card->localScale = releasedScale(card->localScale);
    if (i != iCarts) return;
    iCoins = drawFreeCoinPrize(*this, CoinSource::Daily);
    // Decided now, paid when the face shows: kept meanwhile, in this frame's commit.
    if (const CoinGrant* prize = freeCoinPrize(*this, CoinSource::Daily, iCoins))
        recordPendingPrize(*services().profile, *prize);
    if (Object* face = card->child(1))
        if (UiText* text = prizeText(*face)) text->text = "x" + std::to_string(iCoins);
    if (Animator* a = card->get<Animator>()) a->play("fcDaily cart selected");
    if (MusicManager::instance) MusicManager::instance->mPlayer("fcDaily carts dram");
    iCanBeClicked = false;
}

void fcDaily::cartsOpening() {
    if (grantFreeCoins(*this, CoinSource::Daily, iCoins)) clearPendingPrize(*services().profile);
    // The light stands behind whichever card was chosen.
    if (Animator* light = childLight.get())
        if (Object* card = cart(iCarts))
            light->object().localPosition = {card->localPosition.x, card->localPosition.y, 0};
    setAnim(childLight, true);
    if (UiText* t = title()) t->text = shapeWith(services().shaper, wonLine(iCoins));
    startSequence(turnTheOthers());
    startSequence(fcDailyAnimOff());
}

Task fcDaily::turnTheOthers() {
    co_await wait(0.6);
    // What each other card held, by the same odds; paler, so the chosen one stays the prize.
    std::vector<Object*> others;
    for (int i = 0; i < static_cast<int>(carts.size()); ++i) {
        Object* card = cart(i);
        if (!card || i == iCarts) continue;
        if (Object* face = card->child(1))
            if (UiText* text = prizeText(*face)) {
                text->text = "x" + std::to_string(drawFreeCoinPrize(*this, CoinSource::Daily));
                text->color = {prizeColor_.r, prizeColor_.g, prizeColor_.b, prizeColor_.a * 0.72f};
            }
        if (Animator* a = card->get<Animator>()) a->play("fcDaily cart turned");
        others.push_back(card);
    }
    cue("gif cards", 10);
    // Half-way through the turn the backs give way to the faces.
    co_await wait(0.15);
    for (Object* card : others) {
        if (Object* back = card->child(0)) back->setActive(false);
        if (Object* face = card->child(1)) face->setActive(true);
    }
}

Task fcDaily::fcDailyAnimOff() {
    co_await wait(engine().random().range(2.7f, 3.6f));
    for (std::size_t i = 0; i < carts.size(); ++i) {
        if (carts[i])
            if (Animator* a = carts[i]->object().get<Animator>()) a->setBool("anim", false);
        // The title leaves with the last card rather than after it.
        if (i + 1 == carts.size()) setAnim(childText, false);
        cue("gif cards", 10);
        co_await wait(0.1);
    }
    co_await wait(0.2);
    setAnim(childLight, false);
    co_await wait(0.3);
    setAnim(childBg, false);
    co_await wait(1);
    setAllChildrenActive(false);
    if (MusicManager::instance) MusicManager::instance->fVolume = MusicManager::instance->fVolumeTarget;
    isOnOff = false;
}

bool fcDaily::onKey(const KeyEvent& key) {
    if (key.kind != KeyEvent::Kind::Back || !isOnOff) return false;
    if (iCanBeClicked && notification::instance) notification::instance->sendNotif("اول یکی از کارت‌ها را انتخاب کن :)", "notif");
    return true;
}

}  // namespace velun
