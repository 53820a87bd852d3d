#pragma once
#include <string>
#include <vector>

#include "platform/Animator.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/SpriteRenderer.h"
#include "platform/WorldText.h"

namespace velun {

// The width of a light plate behind a label of `characters` characters.
float labelPlateWidth(std::size_t characters, float charWidth, float padding);

// The record every avatar of a match carries: tags, target, facing, score and speed, face.
class playersDetailes : public Component {
public:
    std::string myTag;
    bool myTagStick = false;
    bool myTagBomb = false;
    bool myTagBombingRightNow = false;
    Vec3 targetPosition;
    float tsx = 1;
    Ref<WorldText> nickName;
    Ref<WorldText> tScore;
    std::vector<float> tScoreNickName{1, 1};
    Ref<Object> gShadow;
    float tlsShadow = 1;
    int iScore = 0;
    float fScore = 0;
    float fDelay = 1;
    float fDelayTemporary = 0;
    bool iVoted = false;
    Ref<Animator> animBreath;
    std::vector<Ref<SpriteRenderer>> iCorneasLR;
    std::vector<std::string> iCorneasLeft;
    std::vector<std::string> iCorneasRight;
    Ref<Object> txt3DpointsCoins;
    Ref<WorldText> playerMouth;
    // Seated, the labels keep to their seat's lines and column whatever its jitter: the name on the
    // lower or the upper line above the head (neighbours alternate, so wide names never meet), the
    // score between. A front-row seat has the row behind above its head: its score goes on its belly,
    // in front of everyone, and its name under its feet.
    std::vector<float> fNameHeights{1.76f, 2.88f};
    float fScoreHeight = 2.32f;
    float fFrontScoreHeight = -0.22f;
    float fFrontNameHeight = -1.08f;
    // On an answer only the score shows, on its owner: under the feet while the avatars stand in one
    // row, on every belly once a second row stands before the first.
    float fAnswerScoreBelow = -0.98f;
    float fAnswerScoreBelly = -0.15f;
    // Light plates behind the labels, sized by the text as drawn.
    Ref<SpriteRenderer> namePlate;
    Ref<SpriteRenderer> scorePlate;
    float fPlateCharWidth = 0.2f;  // where texts cannot be measured
    float fPlatePadding = 0.16f;
    float fMinFontSize = 0.3f;     // a name squeezed to its column stays readable
    // Where the coins of a prize rise from, below the feet: clear of the crown and the score.
    Vec3 coinsOffset{0, -2, 0};

    void onEnable() override;
    void update() override;

    void flipX();
    void PointsMinusPlus(int points);
    void CoinsMinusPlus(int coins);
    void iCorneasEyebrowsOff();
    void Reset();
    // Seated: which line the name takes, whether the row behind stands over the head, how far the
    // labels are moved back against the seat's jitter and how wide the name may be.
    void seatLabels(bool upperLine, float shift, bool frontRow = false, float shiftX = 0, float nameRoom = 0);
    // Standing on an answer (under its occupant node): only the score shows, by where it stands.
    void answerLabels(std::size_t arrival, std::size_t occupants);
    // On the podium: the rank before the name.
    void showRank(int rank);
    bool nameOnUpperLine() const { return nameHigh_; }
    float labelShift() const { return labelShift_; }
    // How far the score label stands from where a seated avatar's would, for marks that belong to the head.
    Vec2 scoreOffHome() const { return scoreOffHome_; }

private:
    void setUp();
    void brows(int picture);
    void floatingText(int points, int coins);
    void placeLabels();
    void fit(WorldText* text, SpriteRenderer* plate, float baseSize, float room);
    float halfScreenWidth();
    enum class Place { Seat, FrontSeat, AnswerBelow, AnswerBelly };
    Place place_ = Place::Seat;
    float labelShiftX_ = 0;
    float nameRoom_ = 0;
    float nameSize_ = 0, scoreSize_ = 0;  // as the template has them
    Vec2 scoreOffHome_;
    struct Fitted {
        std::string text;
        float room = 0;
        bool done = false;
    };
    Fitted fittedName_, fittedScore_;
    bool setUpDone_ = false;
    std::string name_;  // as chosen: the ranking renames the object
    int shownScore_ = -1;
    bool nameHigh_ = false;
    float labelShift_ = 0;
};

}  // namespace velun
