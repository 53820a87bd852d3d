#pragma once
#include <string>

#include "platform/Animator.h"
#include "platform/Component.h"
#include "platform/UiImage.h"
#include "platform/UiText.h"

namespace velun {

class Task;

// One question slot: shows its question, lays out the answers one by one, and counts down.
class questions : public Component {
public:
    Ref<Animator> anim;
    Ref<UiText> tittle;
    std::string qText;
    Ref<UiImage> slider;

    void start() override;
    void TimesUp();
    void animOff();
    void DeActiveSelf();

private:
    Task starttt();
};

}  // namespace velun
