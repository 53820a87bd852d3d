#pragma once
#include "platform/Animator.h"
#include "platform/Component.h"
#include "platform/UiText.h"

namespace velun {

// The skin shop's panel on the interface: the arrows, the skin button and the skin's name. The
// menu avatar lives in the world, in another template, so the buttons reach it through here.
class skinShop : public Component {
public:
    static skinShop* instance;

    Ref<Object> BtnSkinBuyer;
    Ref<Animator> BtnSkinChangerLeft;
    Ref<Animator> BtnSkinChangerRight;
    Ref<UiText> tSkinName;

    void BtnSkinChangerLeftDown();
    void BtnSkinChangerLeftUp();
    void BtnSkinChangerRightDown();
    void BtnSkinChangerRightUp();
    void BtnSkinBuyerDown();
    void BtnSkinBuyerUp();
    // The name button: the same as touching the avatar, which opens the keyboard.
    void BtnNicknameDown();
    void BtnNicknameUp();
};

}  // namespace velun
