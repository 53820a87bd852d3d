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
std::size_t characterCount(const std::string& utf8);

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
    // The labels stand on lines of their seat whatever the seat's jitter: the name on the lower or
    // the upper line (neighbours alternate, so wide names never meet), the score between them.
    std::vector<float> fNameHeights{1.78f, 2.92f};
    float fScoreHeight = 2.35f;
    // Light plates behind the labels, sized by the number of characters (the game cannot measure text).
    Ref<SpriteRenderer> namePlate;
    Ref<SpriteRenderer> scorePlate;
    float fPlateCharWidth = 0.2f;
    float fPlatePadding = 0.16f;
    // Where the coins of a prize rise from, below the feet: clear of the crown and the score.
    Vec3 coinsOffset{0, -2, 0};

    void onEnable() override;
    void update() override;

    void flipX();
    void PointsMinusPlus(int points);
    void CoinsMinusPlus(int coins);
    void iCorneasEyebrowsOff();
    void Reset();
    // Which line the name takes, and how far the labels are moved back against the seat's jitter.
    void seatLabels(bool upperLine, float shift);
    // On the podium: the rank before the name.
    void showRank(int rank);
    bool nameOnUpperLine() const { return nameHigh_; }
    float labelShift() const { return labelShift_; }

private:
    void setUp();
    void brows(int picture);
    void floatingText(int points, int coins);
    void placeLabels();
    bool setUpDone_ = false;
    std::string name_;  // as chosen: the ranking renames the object
    int shownScore_ = -1;
    bool nameHigh_ = false;
    float labelShift_ = 0;
};

}  // namespace velun
