#pragma once
#include <vector>

#include "platform/Animator.h"
#include "platform/Component.h"
#include "platform/Math.h"

namespace velun {

class Task;

// The match driver: seats the avatars, opens and closes each answering window, quits.
class controller : public Component {
public:
    static controller* instance;

    Ref<Object> plyr;
    Ref<Object> aiPlyr;
    std::vector<Ref<Object>> gAllPlayers;
    int iPlayersStart = 0;
    Color colorTarget{0.55f, 0.8f, 1.0f, 1};
    std::vector<Color> colorTags;
    Color colorDefault{0.55f, 0.8f, 1.0f, 1};
    Ref<Animator> uiQuitGame;
    Ref<Animator> uiQuitGameOk;
    Ref<Object> uiGetCoinsAndGoBackToMenuText;
    // Shown when the answering window closes, with the cue, so time-up is seen as well as heard.
    Ref<Object> uiTimesUp;

    void awake() override;
    void start() override;
    void aiPositionator();
    void TimesUp();
    // A tap after the window has closed: time-up is shown and heard again.
    void lateTap();
    void DingDingDing();
    void BtnQuitGame();
    void BtnQuitGameOk();
    void BtnQuitGameOkBackToNormal();
    void BtnGetCoinsAndGoBackToMenuText();
    // The phone's back (Escape) asks to leave, as the quit button does, while that button is shown.
    bool onKey(const KeyEvent& key) override;

private:
    Task spawningPlayers2();
};

}  // namespace velun
