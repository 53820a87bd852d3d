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

    ~tController() override;
    void awake() override;
    void tutorialsOn();
    void BtnNext();
    void tutorialsOff();

private:
    void setCaption(std::size_t entry);
    void showCard(int index);
};

}  // namespace velun
