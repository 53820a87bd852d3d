#pragma once
#include <vector>

#include "menu/menuPlayerSkins.h"
#include "platform/Animator.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/UiText.h"
#include "platform/WorldText.h"

namespace velun {

class Task;

// The user's avatar in the menu: wears the selected skin, steps through the skin list, buys and
// chooses skins, breathes, blinks, opens the nickname keyboard when released, and celebrates.
class menuPlayer : public Component {
public:
    static menuPlayer* instance;

    Ref<WorldText> nickname;
    Ref<Animator> animBreath;
    Vec2 animBreathV2;
    std::vector<Ref<Animator>> corneasBlink;
    bool isUserPressing = false;
    Ref<Object> BtnSkinBuyer;
    int iPrice = 0;
    Ref<Animator> BtnSkinChangerLeft;
    Ref<Animator> BtnSkinChangerRight;
    int iSkinChanger = 0;
    std::vector<menuPlayerSkins> mps;
    Ref<Object> gKeyboard;
    // The name of the skin on show (the shop panel's label).
    Ref<UiText> tSkinName;
    // The avatar's own dot template and light, for a scene whose menu driver names none.
    Ref<Object> animDots;
    Ref<Animator> dancerLight;

    void start() override;
    // After the animators, so that the breath shows on the frame it is posed.
    void lateUpdate() override;
    void onPointerDown() override;
    void onPointerUp() override;

    void BtnSkinChangerLeftDown();
    void BtnSkinChangerLeftUp();
    void BtnSkinChangerRightDown();
    void BtnSkinChangerRightUp();
    void BtnSkinBuyerDown();
    void BtnSkinBuyerUp();

    Task userHappiness(int iHappinessLevel);
    void userStartHappiness(int iHappinessLevel);
    void mpsSkinsFalse();

private:
    Task blinking();
    void changerDown(Animator* arrow);
    void changerUp(Animator* arrow, int step);
    void showEntry(int index);
    bool touchAllowed() const;
    void cue(const std::string& name, int vibrate) const;
    Object* dotTemplate() const;
    Animator* light() const;
};

}  // namespace velun
