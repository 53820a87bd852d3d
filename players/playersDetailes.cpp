#include "players/playersDetailes.h"

#include <cfenv>
#include <cmath>

#include "platform/Engine.h"
#include "platform/TextShaper.h"
#include "players/aiPlayers.h"
#include "players/player.h"
#include "players/txt3DpointsCoins.h"
#include "stage/nicknameShown.h"

namespace velun {

float labelPlateWidth(std::size_t characters, float charWidth, float padding) {
    // Nothing to read, no plate: a user who never chose a name shows none.
    return characters == 0 ? 0 : padding + charWidth * static_cast<float>(characters);
}

std::size_t characterCount(const std::string& utf8) {
    std::size_t n = 0;
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

void playersDetailes::onEnable() {
    if (!setUpDone_) setUp();
}

void playersDetailes::setUp() {
    setUpDone_ = true;
    myTag.clear();
    myTagStick = myTagBomb = myTagBombingRightNow = false;
    tsx = 1;
    if (tScoreNickName.size() < 2) tScoreNickName.resize(2, 1);
    if (tScore) tScoreNickName[0] = tScore->object().localScale.x;
    if (nickName) tScoreNickName[1] = nickName->object().localScale.x;
    gShadow = object().find("shadow");
    if (gShadow) tlsShadow = gShadow->localScale.x;
    name_ = object().name;
    if (nickName) {
        nickName->text = nicknameShown(services().shaper, name_);
        nickName->object().localRotation = Quat::aboutZ(engine().random().range(-3.0f, 3.0f));
        if (SpriteRenderer* plate = namePlate.get())
            plate->size.x = labelPlateWidth(characterCount(nickName->text), fPlateCharWidth, fPlatePadding);
    }
    iScore = 0;
    fScore = 0;
    if (tScore) tScore->text = "0";
    if (SpriteRenderer* plate = scorePlate.get()) plate->size.x = labelPlateWidth(1, fPlateCharWidth, fPlatePadding);
    shownScore_ = 0;
    fDelay = 1.0f;
    iVoted = false;
}

void playersDetailes::update() {
    if (iScore >= 1) fScore = lerp(fScore, static_cast<float>(iScore), 3 * engine().deltaTime());
    else fScore = 0;
    // Ties go to the even number, as the default rounding mode does.
    const int rounded = static_cast<int>(std::nearbyint(fScore));
    if (tScore && rounded != shownScore_) {
        tScore->text = shapeWith(services().shaper, std::to_string(rounded));
        shownScore_ = rounded;
        if (SpriteRenderer* plate = scorePlate.get())
            plate->size.x = labelPlateWidth(characterCount(tScore->text), fPlateCharWidth, fPlatePadding);
    }
    if (tScore) {
        Vec3& s = tScore->object().localScale;
        s = {tScoreNickName[0] * tsx, s.y, 0.1f};
    }
    if (nickName) {
        Vec3& s = nickName->object().localScale;
        s = {tScoreNickName[1] * tsx, s.y, 0.1f};
    }
    if (Object* sh = gShadow.get()) sh->localScale = {tlsShadow * tsx, sh->localScale.y, 1};
    placeLabels();
}

void playersDetailes::showRank(int rank) {
    if (!nickName) return;
    nickName->text = nicknameShown(services().shaper, std::to_string(rank) + ". " + name_);
    if (SpriteRenderer* plate = namePlate.get())
        plate->size.x = labelPlateWidth(characterCount(nickName->text), fPlateCharWidth, fPlatePadding);
}

void playersDetailes::seatLabels(bool upperLine, float shift) {
    nameHigh_ = upperLine;
    labelShift_ = shift;
    placeLabels();
}

void playersDetailes::placeLabels() {
    // The avatar breathes by its scale; its labels keep their lines and their height.
    const float breath = std::fabs(object().localScale.y) > 0.01f ? object().localScale.y : 1.0f;
    if (nickName && fNameHeights.size() >= 2) {
        nickName->object().localPosition.y = (fNameHeights[nameHigh_ ? 1 : 0] + labelShift_) / breath;
        nickName->object().localScale.y = 1 / breath;
    }
    if (tScore) {
        tScore->object().localPosition.y = (fScoreHeight + labelShift_) / breath;
        tScore->object().localScale.y = 1 / breath;
    }
}

void playersDetailes::flipX() {
    tsx = targetPosition.x < object().position().x ? -1.0f : 1.0f;
    const float boost = engine().random().range(1.5f, 2.4f);
    if (object().tag == "player") {
        if (auto* p = object().get<player>()) p->speedBoost = boost;
    } else if (auto* ai = object().get<aiPlayers>()) {
        ai->speedBoost = boost;
    }
}

void playersDetailes::floatingText(int points, int coins) {
    Object* tmpl = txt3DpointsCoins.get();
    if (!tmpl) return;
    const Vec3 at = object().position() + (points == 0 ? coinsOffset : Vec3{});
    Object* copy = engine().instantiate(*tmpl, {at.x, at.y, -1});
    if (auto* t = copy->get<velun::txt3DpointsCoins>()) {
        t->iPoint = points;
        t->iCoin = coins;
    }
    copy->setActive(true);
}

void playersDetailes::brows(int picture) {
    for (std::size_t side = 0; side < iCorneasLR.size() && side < 2; ++side) {
        const auto& pictures = side == 0 ? iCorneasLeft : iCorneasRight;
        if (SpriteRenderer* sr = iCorneasLR[side].get(); sr && picture < static_cast<int>(pictures.size()))
            sr->sprite = pictures[picture];
    }
}

void playersDetailes::PointsMinusPlus(int points) {
    const int before = iScore;
    iScore = std::max(0, iScore + points);
    // What floats up is what the score did: a loss at nought takes nothing, so shows no number.
    if (iScore != before) floatingText(iScore - before, 0);
    if (points >= 1) {
        if (animBreath) animBreath->setFloat("speed", engine().random().range(3.0f, 6.0f));
        if (playerMouth) playerMouth->text = ")";
    } else {
        if (animBreath) animBreath->setFloat("speed", engine().random().range(5.1f, 9.0f));
        brows(1);
        if (playerMouth) playerMouth->text = "(";
    }
    invoke("iCorneasEyebrowsOff", engine().random().range(1.2f, 2.1f));
}

void playersDetailes::CoinsMinusPlus(int coins) {
    floatingText(0, coins);
    if (animBreath) animBreath->setFloat("speed", engine().random().range(3.0f, 6.0f));
    if (playerMouth) playerMouth->text = ")";
    invoke("iCorneasEyebrowsOff", 2.1);
}

void playersDetailes::iCorneasEyebrowsOff() {
    if (animBreath) animBreath->setFloat("speed", engine().random().range(0.6f, 1.5f));
    brows(0);
    if (playerMouth) playerMouth->text = "/";
}

void playersDetailes::Reset() {
    myTag.clear();
    myTagStick = myTagBomb = myTagBombingRightNow = iVoted = false;
    // A question's speed is its own answer's: one not answered adds nothing to the next.
    fDelayTemporary = 0;
}

}  // namespace velun
