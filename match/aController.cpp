#include "match/aController.h"

#include <algorithm>
#include <cmath>

#include "match/answers.h"
#include "match/bankLines.h"
#include "match/qController.h"
#include "platform/Animator.h"
#include "platform/Engine.h"
#include "stage/RoomTable.h"
#include "platform/ProfileStore.h"
#include "platform/SpriteRenderer.h"
#include "platform/TextShaper.h"
#include "platform/WorldText.h"
#include "players/playersDetailes.h"
#include "stage/MusicManager.h"

namespace velun {

aController* aController::instance = nullptr;

int answerUnder(const std::vector<AnswerArea>& areas, Vec2 pos) {
    for (std::size_t i = 0; i < areas.size(); ++i) {
        const AnswerArea& a = areas[i];
        if (!a.matrix.invertible()) continue;  // shrunk to nothing: not there to be tapped
        const Vec3 local = a.matrix.inverse().transformPoint({pos.x, pos.y, a.matrix.translation().z});
        if (std::fabs(local.x) < a.size.x / 2 && std::fabs(local.y) < a.size.y / 2) return static_cast<int>(i);
    }
    return -1;
}

std::vector<int> revealOrder(const std::vector<Vec3>& placed) {
    std::vector<int> order(placed.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const Vec3 p = placed[a], q = placed[b];
        if (std::fabs(p.y - q.y) > 0.01f) return p.y > q.y;
        return p.x > q.x;
    });
    return order;
}

int aController::answerAt(Vec2 pos) const {
    std::vector<AnswerArea> areas;
    for (auto& a : answers) {
        const Object* answer = a.get();
        const auto* panel = answer ? answer->get<SpriteRenderer>() : nullptr;
        areas.push_back({answer ? answer->worldMatrix() : Mat4{}, panel ? panel->size : Vec2{0, 0}});
    }
    return answerUnder(areas, pos);
}

void aController::awake() {
    if (const RoomRules& room = currentRoom(*this); !room.board.empty()) answersParent = object().find(room.board);
    Object* parent = answersParent.get();
    if (!parent) return;
    parent->setActive(true);
    answers.clear();
    answersPlayersPositions.clear();
    for (auto& child : parent->children()) {
        answers.emplace_back(child.get());
        answersPlayersPositions.emplace_back(child->find("playersPositions"));
    }
}

void aController::answersPrepare(const std::string& texts) {
    answersTexts.clear();
    for (auto f : splitQuestionLine(texts)) answersTexts.emplace_back(f);
    const bool opposite = qController::instance && qController::instance->qTag == "opposite";
    const int count = static_cast<int>(answers.size());
    for (int a = 0; a < count; ++a) {
        Object* answer = answers[a].get();
        if (!answer) continue;
        if (Object* t = answer->find("tittle"))
            if (auto* text = t->get<WorldText>())
                text->text = shapeWith(services().shaper, a + 1 < static_cast<int>(answersTexts.size()) ? answersTexts[a + 1] : "");
        const bool last = a == count - 1;
        answer->tag = (opposite != last) ? "true" : "false";
    }
    Random& random = engine().random();
    for (auto& a : answers)
        if (a) a->setSiblingIndex(random.range(0, count - 1));
    for (auto& a : answers)
        if (a) {
            const int at = a->siblingIndex();
            if (at >= 0 && at < static_cast<int>(answerPositions.size())) a->localPosition = answerPositions[at];
        }
}

void aController::answersAnims(int iAnswer, const std::string& sAnim) {
    if (iAnswer < 0 || iAnswer >= static_cast<int>(answers.size()) || !answers[iAnswer]) return;
    Animator* anim = answers[iAnswer]->get<Animator>();
    if (!anim) return;
    if (sAnim == "off") anim->setInteger("anim", 0);
    else if (sAnim == "on") {
        anim->setInteger("anim", 1);
        if (MusicManager::instance) MusicManager::instance->mPlayer("answers", 10);
    } else if (sAnim == "true")
        anim->setInteger("anim", 2);
    else if (sAnim == "false")
        anim->setInteger("anim", 3);
}

void aController::notYet(Vec2 pos) {
    const int hit = answerAt(pos);
    for (int i = 0; i < static_cast<int>(answers.size()); ++i) {
        Object* a = answers[i].get();
        auto* look = a ? a->get<velun::answers>() : nullptr;
        if (!look || look->iMode != 1 || (hit >= 0 && i != hit)) continue;
        look->shake();
    }
    if (MusicManager::instance) MusicManager::instance->mPlayer("not yet", 10);
}

void aController::positionator(Object* gPlayer, Vec2 pos) {
    qController* deck = qController::instance;
    if (!gPlayer || !deck || !deck->canPlayersAnswerTheQuestion) return;
    playersDetailes* pd = gPlayer->get<playersDetailes>();
    if (!pd) return;
    const int i = answerAt(pos);
    // A tap on the answer it already stands on changes nothing: its place in the queue, its time, its bomb.
    if (i >= 0 && answersPlayersPositions[i] && gPlayer->parent() == answersPlayersPositions[i].get()) return;
    pd->myTagBombingRightNow = false;
    if (i < 0) return;
    pd->fDelayTemporary = 0;
    pd->fDelayTemporary += deck->playersAnswerTheQuestionDelay;
    pd->iVoted = true;
    if (Object* occupants = answersPlayersPositions[i].get()) {
        gPlayer->setParent(occupants, true);
        gPlayer->setAsLastSibling();
    }
    if (deck->qTag == "bomb" && answers[i]->tag == "false") pd->myTagBombingRightNow = true;
    for (std::size_t j = 0; j < answers.size(); ++j) {
        Object* occupants = answersPlayersPositions[j].get();
        Object* answer = answers[j].get();
        if (!occupants || !answer) continue;
        for (std::size_t k = 0; k < occupants->childCount(); ++k) {
            auto* record = occupants->child(k)->get<playersDetailes>();
            if (!record) continue;
            if (Object* place = answer->child(k)) record->targetPosition = place->position();
            record->answerLabels(k, occupants->childCount());
            record->flipX();
        }
    }
}

}  // namespace velun
