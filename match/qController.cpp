#include "match/qController.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "match/QuestionDraw.h"
#include "match/bankLines.h"
#include "match/controller.h"
#include "match/playersParent.h"
#include "match/qGhost.h"
#include "match/qShadow.h"
#include "match/questions.h"
#include "match/remover.h"
#include "match/swController.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/ProfileStore.h"
#include "platform/TextShaper.h"
#include "platform/UiImage.h"
#include "players/playersDetailes.h"
#include "stage/MusicManager.h"
#include "stage/ProfileKeys.h"
#include "stage/RoomTable.h"

namespace velun {

qController* qController::instance = nullptr;

void qController::awake() {
    // The display names are written in logical order in the data.
    for (auto& name : qTagsPersian) name = shapeWith(services().shaper, name);
}

void qController::start() {
    drawQuestions();
    dealTags();
}

void qController::drawQuestions() {
    ProfileStore& profile = *services().profile;
    const int n = std::max(0, currentRoom(*this).questions);
    qTexts.assign(n, "");
    for (int i = 0; i < n; ++i) {
        std::string text;
        if (i < static_cast<int>(qCategory.size())) {
            std::ifstream in(engine().dataDir() + "/" + qCategory[i], std::ios::binary);
            std::stringstream s;
            s << in.rdbuf();
            text = s.str();
            if (!in) log::error("question bank '" + qCategory[i] + "' cannot be read");
        }
        qCategoryTexts.clear();
        for (auto line : splitBankLines(text)) qCategoryTexts.emplace_back(line);
        const int c = drawQuestionIndex(static_cast<int>(qCategoryTexts.size()), engine().random(), [&](int index) {
            for (int k = 0; k <= 50; ++k)
                if (profile.getInt(key::question(k)) == index) return true;
            return false;
        });
        if (c >= 0) {
            profile.setInt(key::question(i), c);
            qTexts[i] = qCategoryTexts[c];
        } else {
            log::warn("slot " + std::to_string(i) + " found no question line that was not asked lately");
        }
        qCategoryTexts.clear();
    }
    for (int i = 0; i < n; ++i) {
        if (!qObjects || !qParent) break;
        Object* slot = engine().instantiate(*qObjects, qParent.get());
        slot->localPosition = {};
        if (auto* q = slot->get<questions>()) q->qText = qTexts[i];
    }
}

void qController::dealTags() {
    Object* parent = qParent.get();
    if (!parent) return;
    const RoomRules& room = currentRoom(*this);
    Random& random = engine().random();
    auto tagAt = [&](int slot, const std::string& tag) {
        if (Object* o = parent->child(static_cast<std::size_t>(slot))) o->tag = tag;
    };
    if (room.modifiers == "twoOfFive" && qTags.size() >= 5 && parent->childCount() >= 5) {
        tagAt(2, random.range(0, 1) == 0 ? qTags[0] : qTags[4]);
        tagAt(4, random.range(0, 1) == 0 ? qTags[1] : qTags[2]);
    } else if (room.modifiers == "afterFirst") {
        const int count = static_cast<int>(parent->childCount());
        for (int k = 0; k < static_cast<int>(qTags.size()) && k + 1 < count; ++k) tagAt(k + 1, qTags[k]);
        for (int p = 1; p <= count - 1; ++p)
            if (Object* o = parent->child(static_cast<std::size_t>(p))) o->setSiblingIndex(random.range(1, count - 1));
    }
}

void qController::update() {
    if (canPlayersAnswerTheQuestion)
        playersAnswerTheQuestionDelay = std::max(0.0f, playersAnswerTheQuestionDelay - engine().deltaTime());
    else
        playersAnswerTheQuestionDelay = 10;
}

void qController::Loading() {
    timeIsUp = false;
    qTag.clear();
    resetAllTheQuestionsAnims();
    const int slots = qParent ? static_cast<int>(qParent->childCount()) : 0;
    if (iQuestion >= slots) {
        if (swController::instance) swController::instance->winController();
        return;
    }
    if (remover* r = remover::instance; r && iQuestion < static_cast<int>(r->oneTime4eachQuestion.size()) &&
                                        playersParent::instance &&
                                        currentRoom(*this).eliminationDue(iQuestion, r->oneTime4eachQuestion[iQuestion],
                                                                          playersParent::instance->object().childCount())) {
        r->oneTime4eachQuestion[iQuestion] = true;
        r->removerOn();
        return;
    }
    startSequence(LoadingQuestions());
}

void qController::resetAllTheQuestionsAnims() {
    if (!qParent) return;
    for (auto& child : qParent->children())
        if (child->activeSelf())
            if (auto* q = child->get<questions>()) q->animOff();
}

UiText* qController::panelText(const char* name) const {
    if (!qPanel) return nullptr;
    Object* o = qPanel->object().find(name);
    return o ? o->get<UiText>() : nullptr;
}

Task qController::LoadingQuestions() {
    Random& random = engine().random();
    const TextShaper* shaper = services().shaper;
    co_await wait(random.range(2.1, 2.7));
    Object* parent = qParent.get();
    if (!parent) co_return;
    const int slots = static_cast<int>(parent->childCount());
    Object* slot = parent->child(static_cast<std::size_t>(iQuestion));
    if (!slot) co_return;
    if (UiText* number = panelText("qNumber text"))
        number->text = shapeWith(shaper, std::to_string(slots)) + " ﺯﺍ " + shapeWith(shaper, std::to_string(iQuestion + 1)) +
                       " ﻝﺍﻮﺳ";
    int match = -1;
    for (std::size_t j = 0; j < qTags.size(); ++j)
        if (qTags[j] == slot->tag) {
            match = static_cast<int>(j);
            break;
        }
    UiText* tagText = panelText("qTag text");
    UiText* caption = panelText("qCaption text");
    if (match >= 0) {
        if (tagText && match < static_cast<int>(qTagsPersian.size())) tagText->text = qTagsPersian[match];
        if (caption && match < static_cast<int>(qTagsCaptions.size()) && qTagsCaptions[match])
            caption->text = qTagsCaptions[match]->text;
    } else {
        if (tagText) tagText->text = "(   : ﯽﻟﻮﻤﻌﻣ ﻝﺍﻮﺳ ﯼ";
        // A room that eliminates says from which question on, before its first one.
        const RoomRules& room = currentRoom(*this);
        const std::string from = persianDigits(std::to_string(room.eliminationFrom));
        if (caption)
            caption->text = iQuestion == 0 && room.eliminates ? "ﺪﻌﺑ ﻪﺑ " + from + " ﻝﺍﻮﺳ ﺯﺍ\n! ﻪﺸﯿﻣ ﻑﺬﺣ ﺮﺧﺍ ﺮﻔﻧ" : ":/";
    }
    if (qPanel) qPanel->setBool("anim", true);
    if (MusicManager::instance) MusicManager::instance->mPlayer("qPanelOn", 30);
    co_await wait(random.range(3.3, 4.2));
    if (qPanel) qPanel->setBool("anim", false);
    if (MusicManager::instance) MusicManager::instance->mPlayer("qPanelOff", 30);
    slot = parent->child(static_cast<std::size_t>(iQuestion));
    if (!slot) co_return;
    slot->setActive(true);
    qTag = slot->tag;
    if (controller::instance)
        for (auto& p : controller::instance->gAllPlayers)
            if (p)
                if (auto* pd = p->get<playersDetailes>()) pd->myTag = qTag;
    if (qTag == "shadow" && qShadow::instance) qShadow::instance->qShadowOn();
    if (qTag == "ghost" && qGhost::instance) qGhost::instance->qGhostOn();
    iQuestion += 1;
    questionsColors();
}

void qController::questionsColors() {
    controller* c = controller::instance;
    if (!c) return;
    c->colorTarget = c->colorDefault;
    for (std::size_t j = 0; j < qTags.size(); ++j)
        if (qTag == qTags[j] && j < c->colorTags.size()) c->colorTarget = c->colorTags[j];
    const Color dark = lerp(c->colorTarget, Color{0, 0, 0, 1}, 0.79f);
    if (UiText* t = panelText("qCaption text")) t->color = dark;
    if (UiText* t = panelText("qNumber text")) t->color = dark;
    if (qPanel)
        if (Object* o = qPanel->object().find("qTag panel"))
            if (auto* img = o->get<UiImage>()) img->color = dark;
}

}  // namespace velun
