#include "players/playersDetailes.h"

#include <cfenv>
#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/TextMeasure.h"
#include "platform/TextShaper.h"
#include "platform/Utf8.h"
#include "players/aiPlayers.h"
#include "players/player.h"
#include "players/txt3DpointsCoins.h"
#include "stage/nicknameShown.h"

namespace velun {

float labelPlateWidth(std::size_t characters, float charWidth, float padding) {
    // Nothing to read, no plate: a user who never chose a name shows none.
    return characters == 0 ? 0 : padding + charWidth * static_cast<float>(characters);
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
        nameSize_ = nickName->fontSize;
    }
    iScore = 0;
    fScore = 0;
    if (tScore) tScore->text = "0", scoreSize_ = tScore->fontSize;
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
    if (nickName) nickName->text = nicknameShown(services().shaper, std::to_string(rank) + ". " + name_);
}

void playersDetailes::seatLabels(bool upperLine, float shift, bool frontRow, float shiftX, float nameRoom) {
    nameHigh_ = upperLine;
    labelShift_ = shift;
    labelShiftX_ = shiftX;
    nameRoom_ = nameRoom;
    place_ = frontRow ? Place::FrontSeat : Place::Seat;
    placeLabels();
}

void playersDetailes::answerLabels(std::size_t, std::size_t) { placeLabels(); }

float playersDetailes::halfScreenWidth() {
    const ViewMapping v = engine().view();
    return v.width / 2 / v.pixelsPerUnit();
}

void playersDetailes::fit(WorldText* text, SpriteRenderer* plate, float baseSize, float room) {
    if (!text || baseSize <= 0) return;
    // Measured again only when the text or its room changes.
    Fitted& last = text == nickName.get() ? fittedName_ : fittedScore_;
    if (last.text == text->text && last.room == room && last.done) return;
    last = {text->text, room, true};
    text->fontSize = baseSize;
    float width = 0;
    if (TextMeasure* m = services().measure) {
        const float ppu = engine().view().pixelsPerUnit();
        for (float w : m->lineWidths(text->text, baseSize, ppu, text->bold)) width = std::max(width, w);
    } else {
        width = labelPlateWidth(codePointCount(text->text), fPlateCharWidth, 0) * baseSize / 0.46f;
    }
    // Too wide for its column: the text is drawn smaller, never below what can be read.
    if (room > 0 && width + fPlatePadding > room && width > 0) {
        const float size = std::max(fMinFontSize, baseSize * (room - fPlatePadding) / width);
        width *= size / baseSize;
        text->fontSize = size;
    }
    if (plate) plate->size.x = text->text.empty() ? 0 : width + fPlatePadding;
}

void playersDetailes::placeLabels() {
    // The avatar breathes by its scale and turns by its sign; its labels keep their places and size.
    Object& me = object();
    const float breath = std::fabs(me.localScale.y) > 0.01f ? me.localScale.y : 1.0f;
    const float across = std::fabs(me.localScale.x) > 0.01f ? me.localScale.x : 1.0f;
    // Where the avatar stands decides: on an answer (under its occupant node) or in its seat.
    const Object* node = me.parent();
    const bool onAnswer = node && node->name == "playersPositions";
    Place place = place_;
    if (onAnswer) {
        // The standing places: one row of five, a second row before it for the sixth on; with two
        // rows there is no room above the heads (the row behind reaches the panel's edge).
        constexpr std::size_t kRow = 5;
        place = node->childCount() > kRow ? Place::AnswerBelly : Place::AnswerBelow;
    }
    const float shiftX = onAnswer ? 0 : labelShiftX_, shiftY = onAnswer ? 0 : labelShift_;
    float nameY = fNameHeights.size() >= 2 ? fNameHeights[nameHigh_ ? 1 : 0] : 1.78f;
    float scoreY = fScoreHeight;
    if (place == Place::FrontSeat) nameY = fFrontNameHeight, scoreY = fFrontScoreHeight;
    if (place == Place::AnswerBelow) scoreY = fAnswerScoreBelow;
    if (place == Place::AnswerBelly) scoreY = fAnswerScoreBelly;
    // What a label says may have changed since the last frame: its plate follows.
    fit(nickName.get(), namePlate.get(), nameSize_, onAnswer ? 0 : nameRoom_);
    fit(tScore.get(), scorePlate.get(), scoreSize_, 0);
    // Kept on the screen: a label at the edge moves in, its avatar stays.
    const float edge = halfScreenWidth() - 0.05f;
    auto inside = [&](float x, const SpriteRenderer* plate) {
        const float half = plate ? plate->size.x / 2 : 0;
        const float at = me.position().x + x;
        if (at + half > edge) return x - (at + half - edge);
        if (at - half < -edge) return x + (-edge - (at - half));
        return x;
    };
    if (nickName) {
        Object& n = nickName->object();
        // Hidden, not deactivated: the ghost modifier hides and shows the label object itself.
        nickName->setEnabled(!onAnswer);
        if (SpriteRenderer* plate = namePlate.get()) plate->setEnabled(!onAnswer);
        const float x = inside(shiftX, namePlate.get());
        n.localPosition.x = x / across;
        n.localPosition.y = (nameY + shiftY) / breath;
        n.localScale.y = 1 / breath;
    }
    if (tScore) {
        Object& t = tScore->object();
        const float x = inside(shiftX, scorePlate.get());
        t.localPosition.x = x / across;
        t.localPosition.y = (scoreY + shiftY) / breath;
        t.localScale.y = 1 / breath;
        scoreOffHome_ = {x, scoreY + shiftY - fScoreHeight};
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
    invoke([this] { iCorneasEyebrowsOff(); }, engine().random().range(1.2f, 2.1f));
}

void playersDetailes::CoinsMinusPlus(int coins) {
    floatingText(0, coins);
    if (animBreath) animBreath->setFloat("speed", engine().random().range(3.0f, 6.0f));
    if (playerMouth) playerMouth->text = ")";
    invoke([this] { iCorneasEyebrowsOff(); }, 2.1);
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
