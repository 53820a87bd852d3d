#pragma once
#include <vector>

#include "platform/Animator.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Task.h"
#include "platform/UiImage.h"
#include "platform/UiText.h"

namespace velun {

// The daily cards: a panel of face-down cards over the menu. The first card pressed is the chosen
// one; its release draws the prize, its turning animation pays it, and the panel closes by itself.
class fcDaily : public Component {
public:
    static fcDaily* instance;

    bool isOnOff = false;
    std::vector<Color> colorCarts;
    std::vector<bool> colorPicked;
    Ref<Animator> childBg;
    Ref<Animator> childLight;
    Ref<Animator> childText;
    std::vector<Ref<UiImage>> carts;
    bool iCanBeClicked = false;
    int iCarts = -1;
    int iCoins = 0;

    void awake() override;
    void fcDailyOn();
    // The phone's back (Escape) while the panel is open: its cooldown began when it opened, so the
    // panel stays until the choice is made (a toast says so) and then closes by itself.
    bool onKey(const KeyEvent& key) override;
    void cartsDown(int i);
    void cartsUp(int i);
    void cartsOpening();
    Task fcDailyAnimOn();
    Task fcDailyAnimOff();
    // After the chosen card: the others turn over too and show what they held.
    Task turnTheOthers();

private:
    Object* cart(int i) const;
    void setAllChildrenActive(bool on);
    UiText* title() const;
    std::string titleText_;  // the title's own words, said again at each opening
    Color prizeColor_{};     // the chosen card's prize colour; the others' are paler
    bool prizeColorKept_ = false;
};

}  // namespace velun
