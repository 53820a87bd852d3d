#pragma once
#include <vector>

#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Ref.h"

namespace velun {

class aiPlayersQghost;

// Where the answering stands: the answers are being revealed, open to votes, or the time is up.
struct AnswerWindow {
    bool revealing = false;
    bool open = false;
    bool timeUp = false;
};

// What an avatar asks of the match it stands in. The match stands on the avatars, so they reach it
// only through this face, which the match's driver fills in; with no match in the scene there is
// no floor, and an avatar keeps to itself.
class MatchFloor {
public:
    static MatchFloor* instance;

    // The colour the current question tints the scene with.
    virtual Color tint() const = 0;
    // Whether the user's avatar is among those seated.
    virtual bool userSeated() const = 0;
    // An opponent that gets up before the start gives its seat back.
    virtual void leave(const Object* avatar) = 0;
    // The avatar joins the seated row, which is laid out again; or only the row is laid out again.
    virtual void seat(Object& avatar) = 0;
    virtual void layOutSeats() = 0;
    // The answers on the floor in board order (empty when there is no board).
    virtual const std::vector<Ref<Object>>& answers() const = 0;
    virtual AnswerWindow answerWindow() const = 0;
    // The avatar walks to the answer at a floor point and votes for it.
    virtual void vote(Object& avatar, Vec2 at) = 0;
    // A tap before the answers are open, or after the time is up.
    virtual void tooEarly(Vec2 at) = 0;
    virtual void tooLate() = 0;
    // An opponent that vanishes during a ghost question.
    virtual void joinGhosts(aiPlayersQghost& ghost) = 0;

protected:
    ~MatchFloor() = default;
};

}  // namespace velun
