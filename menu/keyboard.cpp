#include "menu/keyboard.h"

#include "menu/ShopRules.h"
#include "menu/menuPlayer.h"
#include "platform/Engine.h"
#include "platform/ProfileStore.h"
#include "platform/TextShaper.h"
#include "platform/UiImage.h"
#include "platform/Utf8.h"
#include "platform/Vibration.h"
#include "platform/Window.h"
#include "stage/MusicManager.h"
#include "stage/nicknameShown.h"
#include "stage/ProfileKeys.h"
#include "stage/Wallet.h"
#include "stage/notification.h"

namespace velun {

keyboard* keyboard::instance = nullptr;

namespace {

constexpr Color kTypingColor{30 / 255.0f, 64 / 255.0f, 175 / 255.0f, 1};

constexpr float kPressScale = 1.1f;
constexpr double kCloseSeconds = 0.6;

WorldText* avatarNickname() { return menuPlayer::instance ? menuPlayer::instance->nickname.get() : nullptr; }

void toast(const char* text) {
    if (notification::instance) notification::instance->sendNotif(text, "notif");
}

}  // namespace

void keyboard::awake() {
    if (!isPanel()) return;
    instance = this;
    isOnOff = false;
    anim = object().get<Animator>();
}

void keyboard::onEnable() {
    if (isPanel()) keyboardOn();
}

void keyboard::onDestroy() {
    if (instance == this) instance = nullptr;
}

void keyboard::catchTouches(bool on) {
    if (auto* background = object().get<UiImage>()) background->blocksInput = on;
}

void keyboard::keyboardOn() {
    isOnOff = true;
    toldAboutLayout_ = false;
    catchTouches(true);
    if (Animator* a = anim.get()) a->setBool("anim", true);
    // A deep blue while the name is typed: white would vanish into the pale sky behind it.
    if (WorldText* t = avatarNickname()) t->color = kTypingColor;
    if (Object* page = alphabet.get()) page->setActive(true);
    if (Object* page = symbol.get()) page->setActive(false);
    if (MusicManager::instance) MusicManager::instance->mPlayer("animClouds on");
    const bool free = services().profile->getString(key::playerName) == "player";
    const std::size_t caption = free ? 0 : 1;
    if (UiText* t = freeORpayText.get(); t && caption < freeORpay.size())
        t->text = shapeWith(services().shaper, freeORpay[caption]);
    showTyped();
}

void keyboard::keysDown() {
    // The key's own buzz ignores the vibration switch; the cue's obeys it.
    if (Vibration* v = services().vibration) v->vibrate(30);
    object().localScale = object().localScale * (1 / kPressScale);
    if (MusicManager::instance) MusicManager::instance->mPlayer("types", 30);
}

void keyboard::keysUp() {
    object().localScale = object().localScale * kPressScale;
    Object* label = object().child(0);
    if (instance && label) instance->ADDnickname(label->name);
}

void keyboard::ADDnickname(std::string s) {
    if (nicknameTakesMore(nickname)) nickname += s;
    // The avatar shows the typed name as it stands, unshaped.
    if (WorldText* t = avatarNickname()) t->text = nicknameShown(services().shaper, nickname);
    showTyped();
}

void keyboard::showTyped() {
    if (UiText* t = tNickname.get()) t->text = shapeWith(services().shaper, nickname);
    if (Object* hint = gNicknameHint.get()) hint->setActive(nickname.empty());
}

void keyboard::BtnSwap() {
    Object* letters = alphabet.get();
    Object* symbols = symbol.get();
    const bool lettersShown = letters && letters->activeSelf();
    if (letters) letters->setActive(!lettersShown);
    if (symbols) symbols->setActive(lettersShown);
}

void keyboard::BtnRemove() {
    nickname.clear();
    if (WorldText* t = avatarNickname()) t->text = nicknameShown(services().shaper, nickname);
    showTyped();
}

void keyboard::BtnBackspace() {
    dropLastCodePoint(nickname);
    if (WorldText* t = avatarNickname()) t->text = nicknameShown(services().shaper, nickname);
    showTyped();
}

void keyboard::BtnPaySet() {
    ProfileStore& profile = *services().profile;
    Wallet wallet(profile);
    switch (namingOutcome(nickname, profile.getString(key::playerName), wallet.balance())) {
        case Naming::TooShort:
            toast("نام کاربری باید بیشتر از ۱ حرف باشد :)");
            return;
        case Naming::Free:
            profile.setString(key::playerName, nickname);
            keyboardOff();
            return;
        case Naming::Paid:
            // The charge and the name share this frame's commit.
            if (!wallet.spend(kRenamePrice)) return;
            profile.setString(key::playerName, nickname);
            keyboardOff();
            return;
        case Naming::NoMoney:
            toast("پول کافی نداری :/");
            return;
    }
}

void keyboard::BtnCancel() { keyboardOff(); }

void keyboard::keyboardOff() {
    isOnOff = false;
    catchTouches(false);
    if (Animator* a = anim.get()) a->setBool("anim", false);
    if (MusicManager::instance) MusicManager::instance->mPlayer("animClouds off");
    nickname.clear();
    if (WorldText* t = avatarNickname()) {
        t->color = {0, 0, 0, 1};
        t->text = nicknameShown(services().shaper, services().profile->getString(key::playerName));
    }
    invoke([this] { DeActiveSelf(); }, kCloseSeconds);
}

void keyboard::DeActiveSelf() {
    if (!isOnOff) object().setActive(false);
}

bool keyboard::onKey(const KeyEvent& key) {
    if (!isPanel() || !isOnOff) return false;
    switch (key.kind) {
        case KeyEvent::Kind::Text: typeText(key.text); break;
        case KeyEvent::Kind::Backspace: BtnBackspace(); break;
        case KeyEvent::Kind::Enter: BtnPaySet(); break;
        case KeyEvent::Kind::Back: BtnCancel(); break;
    }
    return true;
}

// A key types the name of its first child; a typed character counts when some key carries it.
bool keyboard::onTheKeys(const std::string& character) const {
    for (const Ref<Object>& page : {alphabet, symbol}) {
        if (!page) continue;
        for (auto& key : page->children())
            if (Object* label = key->child(0); label && label->name == character) return true;
    }
    return false;
}

void keyboard::typeText(const std::string& text) {
    bool typed = false, strange = false;
    for (const std::string& c : typedCharacters(text)) {
        if (!onTheKeys(c)) {
            strange = true;
            continue;
        }
        ADDnickname(c);
        typed = true;
    }
    if (typed && MusicManager::instance) MusicManager::instance->mPlayer("types");
    // Another layout's letters (Latin, say) are not on the keys: told once an opening.
    if (strange && !toldAboutLayout_) {
        toldAboutLayout_ = true;
        toast("نام را با حروف فارسی بنویس :)");
    }
}

}  // namespace velun
