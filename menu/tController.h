#pragma once
#include <string>
#include <vector>

#include "platform/Animator.h"
#include "platform/Component.h"
#include "platform/UiImage.h"

namespace velun {

// The tutorial: a stack of cards shown one after another with a "next" button.
class tController : public Component {
public:
    static tController* instance;

    bool isOnOff = false;
    Ref<UiImage> background;
    std::vector<Ref<Animator>> gifCards;
    int iGifCards = 0;
    Ref<Animator> nextGo;
    std::vector<std::string> nextTxt;
    Ref<Object> skip;  // leaves the tutorial before its last card

    ~tController() override;
    void awake() override;
    void tutorialsOn();
    void BtnNext();
    // Leaves the tutorial from any card.
    void BtnSkip();
    void tutorialsOff();
    // The phone's back (Escape) closes the tutorial.
    bool onKey(const KeyEvent& key) override;
    // A swipe across the cards: toward the reading direction's end (rightward, in a right-to-left
    // interface) turns to the next card, the other way back to the one before.
    void update() override;

private:
    void BtnPrevious();
    bool swiping_ = false;
    Vec2 swipeFrom_;
    void setCaption(std::size_t entry);
    void showCard(int index);
};

}  // namespace velun
