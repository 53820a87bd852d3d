#pragma once
#include "platform/Animator.h"
#include "platform/Component.h"
#include "platform/UiText.h"

namespace velun {

// The room-ready countdown: runs from 6 once enough avatars sit, and starts the first question.
class RoomReadyTimer : public Component {
public:
    static RoomReadyTimer* instance;

    Ref<Animator> anim;
    bool itsDingDingDing = false;
    Ref<UiText> tTimer;
    int iCounter = 6;
    int iRRT = 0;

    void awake() override;
    void update() override;
    void TimerStart();
    void TimerStop();
    void TimerReset();
    void TimerCounting();
    void DestroySelf();

private:
    int seated() const;
};

}  // namespace velun
