#pragma once
#include "platform/Animator.h"
#include "platform/Component.h"
#include "platform/Task.h"
#include "platform/UiText.h"

namespace velun {

// The roulette: a prize wheel over the menu. One release draws the prize and sets the wheel's
// animation for it; the animation's end pays the prize, and the panel closes by itself.
class fcRoulette : public Component {
public:
    static fcRoulette* instance;

    bool isOnOff = false;
    Ref<Animator> childBg;
    Ref<Animator> childText;
    bool oneTimeSelected = false;
    Ref<Object> imgRoulette;
    int iCoins = 0;

    void awake() override;
    // The prizes' numbers stand upright however the wheel has turned.
    void lateUpdate() override;
    void fcRouletteOn();
    // The phone's back (Escape) while the panel is open: its cooldown began when it opened, so the
    // panel stays until the choice is made (a toast says so) and then closes by itself.
    bool onKey(const KeyEvent& key) override;
    void fcRdown();
    void fcRup();
    void fcRouletteEnd();
    Task fcRouletteAnimOn();
    Task fcRouletteAnimOff();

private:
    void setWheelTakesTouches(bool on);
    Animator* wheelAnimator() const;
    void setTikerEnabled(bool on);
    void setAllChildrenActive(bool on);
    UiText* title() const;
    std::string titleText_;  // the title's own words, said again at each opening
};

}  // namespace velun
