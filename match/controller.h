#pragma once
#include <vector>

#include "platform/Animator.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "players/MatchFloor.h"

namespace velun {

class Task;

// The match driver: seats the avatars, opens and closes each answering window, quits. It is the
// avatars' floor: what they ask of the match it answers from the board, the deck and the seat row.
class controller : public Component, public MatchFloor {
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
    void onDestroy() override;

    Color tint() const override;
    bool userSeated() const override;
    void leave(const Object* avatar) override;
    void seat(Object& avatar) override;
    void layOutSeats() override;
    const std::vector<Ref<Object>>& answers() const override;
    AnswerWindow answerWindow() const override;
    void vote(Object& avatar, Vec2 at) override;
    void tooEarly(Vec2 at) override;
    void tooLate() override;
    void joinGhosts(aiPlayersQghost& ghost) override;

private:
    Task spawningPlayers2();
};

}  // namespace velun
