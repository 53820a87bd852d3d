#pragma once
#include <string>
#include <vector>

#include "platform/Animator.h"
#include "platform/Component.h"
#include "platform/UiText.h"

namespace velun {

// The nickname keyboard. The component on the object named "keyboard" is the panel; the same
// class sits on every key, where only the key handlers are used.
class keyboard : public Component {
public:
    static keyboard* instance;

    bool isOnOff = false;
    Ref<Animator> anim;
    std::string nickname;
    Ref<Object> alphabet;
    Ref<Object> symbol;
    Ref<UiText> freeORpayText;
    std::vector<std::string> freeORpay;
    // The panel's own line that shows the name being typed.
    Ref<UiText> tNickname;
    // Shown on that line while nothing is typed.
    Ref<Object> gNicknameHint;

    void awake() override;
    void onEnable() override;
    void onDestroy() override;
    bool isPanel() const { return object().name == "keyboard"; }

    void keyboardOn();
    void keysDown();
    void keysUp();
    void ADDnickname(std::string s);
    void BtnSwap();
    void BtnRemove();
    void BtnBackspace();
    void BtnPaySet();
    void BtnCancel();
    void keyboardOff();
    void DeActiveSelf();
    // A physical keyboard while the panel is open: typed text as the keys would type it, Backspace one
    // character back, Enter confirms, the phone's back (Escape) cancels.
    bool onKey(const KeyEvent& key) override;

private:
    void showTyped();
    void catchTouches(bool on);
    void typeText(const std::string& text);
    bool onTheKeys(const std::string& character) const;
    bool toldAboutLayout_ = false;  // this opening
};

}  // namespace velun
