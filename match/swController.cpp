#include "match/swController.h"

// The match end shows the free-coin adverts' interstitial; the advert layer lives with the free coins.
#include "freecoins/AD.h"
#include "match/aController.h"
#include "match/controller.h"
#include "match/matchWords.h"
#include "match/playersParent.h"
#include "match/qController.h"
#include "match/qGhost.h"
#include "match/qShadow.h"
#include "platform/Engine.h"
#include "platform/Math.h"
#include "platform/ProfileStore.h"
#include "platform/SpriteRenderer.h"
#include "platform/TextShaper.h"
#include "players/playersDetailes.h"
#include "stage/MusicManager.h"
#include "stage/ProfileKeys.h"
#include "stage/RoomTable.h"
#include "stage/Wallet.h"
#include "stage/internetController.h"

namespace velun {

swController* swController::instance = nullptr;

namespace {
constexpr float kEliminationWordsY = -330;
}  // namespace

void swController::scoreController() { startSequence(Scorenator()); }
void swController::winController() { startSequence(Winernator()); }

namespace {

std::vector<Object*> occupantsOf(aController& board, std::size_t i) {
    std::vector<Object*> out;
    if (i < board.answersPlayersPositions.size())
        if (Object* node = board.answersPlayersPositions[i].get())
            for (auto& c : node->children()) out.push_back(c.get());
    return out;
}

void sound(const char* name, int vibrate) {
    if (MusicManager::instance) MusicManager::instance->mPlayer(name, vibrate);
}

}  // namespace

Task swController::Scorenator() {
    co_await wait(2.1);
    if (qShadow::instance && qShadow::instance->isOnOff) {
        qShadow::instance->qShadowOff();
        sound("queShadow", 0);
    }
    if (qGhost::instance) qGhost::instance->qGhostOff();
    co_await wait(1.2);
    aController* board = aController::instance;
    if (!board) co_return;
    const RoomRules& room = currentRoom(*this);
    int wrong = 0;
    for (auto& a : board->answers)
        if (a && a->tag == "false") ++wrong;
    int shown = 0;
    for (std::size_t i = 0; i < board->answers.size(); ++i) {
        if (!board->answers[i] || board->answers[i]->tag != "false") continue;
        board->answersAnims(static_cast<int>(i), "false");
        for (Object* o : occupantsOf(*board, i))
            if (auto* pd = o->get<playersDetailes>()) pd->PointsMinusPlus(-1);
        if (++shown == wrong && controller::instance)
            for (auto& p : controller::instance->gAllPlayers)
                if (p)
                    if (auto* pd = p->get<playersDetailes>(); pd && !pd->iVoted) pd->PointsMinusPlus(-1);
        sound("answers false", 10);
        co_await wait(1.5);
    }
    for (std::size_t i = 0; i < board->answers.size(); ++i) {
        if (!board->answers[i] || board->answers[i]->tag != "true") continue;
        board->answersAnims(static_cast<int>(i), "true");
        const auto occupants = occupantsOf(*board, i);
        for (std::size_t k = 0; k < occupants.size(); ++k)
            if (auto* pd = occupants[k]->get<playersDetailes>()) pd->PointsMinusPlus(room.pointsForArrival(k));
        sound("answers true", 10);
        co_await wait(1.5);
    }
    co_await wait(1.5);
    if (controller::instance && playersParent::instance)
        for (auto& p : controller::instance->gAllPlayers)
            if (p) {
                if (auto* pd = p->get<playersDetailes>()) pd->Reset();
                p->setParent(&playersParent::instance->object(), true);
            }
    co_await wait(0.1);
    for (std::size_t i = 0; i < board->answers.size(); ++i) {
        if (board->answers[i]) board->answers[i]->tag = "Untagged";
        board->answersAnims(static_cast<int>(i), "off");
        co_await wait(0.1);
    }
    co_await wait(0.1);
    if (playersParent::instance) playersParent::instance->scorenator();
    co_await wait(0.3);
    if (qController::instance) qController::instance->Loading();
}

void swController::eliminated(int place, int of, int points) {
    if (background) background->setActive(true);
    if (internetController::instance) internetController::instance->object().setActive(false);
    controller* c = controller::instance;
    if (c) {
        if (c->uiQuitGameOk) c->uiQuitGameOk->setInteger("anim", 0);
        if (c->uiQuitGame) c->uiQuitGame->setBool("anim", false);
    }
    const int fee = currentRoom(*this).entry;
    if (UiText* words = tPodium.get()) {
        words->text = shapeWith(services().shaper, eliminationResult(place, of, points, fee));
        words->object().localPosition.y = kEliminationWordsY;  // the floor is empty now: four lines fit higher
        words->object().setActive(true);
    }
    Object* back = c ? c->uiGetCoinsAndGoBackToMenuText.get() : nullptr;
    if (!back) return;
    if (Object* label = back->find("label"))
        if (auto* text = label->get<UiText>()) text->text = shapeWith(services().shaper, backToMenuWithoutPrize);
    back->setActive(true);
}

Task swController::Winernator() {
    Engine& e = engine();
    ProfileStore& profile = *services().profile;
    if (internetController::instance) internetController::instance->userIsPlaying = false;
    co_await wait(1.5);
    if (background) background->setActive(true);
    if (internetController::instance) internetController::instance->object().setActive(false);
    if (controller* c = controller::instance) {
        if (c->uiQuitGameOk) c->uiQuitGameOk->setInteger("anim", 0);
        if (c->uiQuitGame) c->uiQuitGame->setBool("anim", false);
    }
    playersParent* parent = playersParent::instance;
    if (parent) {
        parent->positionatorWin();
        for (std::size_t k = 0; k < parent->object().childCount(); ++k)
            if (auto* pd = parent->object().child(k)->get<playersDetailes>()) pd->showRank(static_cast<int>(k) + 1);
    }
    Object* first = parent ? parent->object().child(0) : nullptr;
    if (first && first->tag == "player") profile.setInt(key::superboss, saturatingAdd(profile.getInt(key::superboss), 1));
    else profile.setInt(key::superboss, 0);
    co_await wait(1.5);
    const RoomRules& room = currentRoom(*this);
    float f = 0.69f;
    for (int i = 0; i < 3; ++i) {
        Object* winner = parent ? parent->object().child(static_cast<std::size_t>(i)) : nullptr;
        if (!winner) break;
        if (i < static_cast<int>(lights.size()))
            if (Object* light = lights[i].get()) {
                const Vec3 p = winner->position();
                light->setPosition({p.x, p.y, p.z + 0.6f});
                const Color tint = controller::instance ? controller::instance->colorTarget : Color{};
                if (auto* sr = light->get<SpriteRenderer>()) sr->color = lerp(Color{1, 1, 1, 1}, tint, f);
                light->setActive(true);
            }
        f -= 0.15f;
        sound(("win light " + std::to_string(i)).c_str(), 30);
        if (auto* pd = winner->get<playersDetailes>()) pd->CoinsMinusPlus(room.prize(i + 1));
        if (winner->tag == "player") {
            Wallet(profile).add(room.prize(i + 1));
            if (i == 0) profile.setInt(key::superboss, saturatingAdd(profile.getInt(key::superboss), 1));
        }
        co_await wait(e.random().range(1.2, 2.1));
    }
    int place = 0, points = 0;
    bool tie = false;
    if (parent)
        for (std::size_t k = 0; k < parent->object().childCount(); ++k) {
            Object* o = parent->object().child(k);
            auto* pd = o->get<playersDetailes>();
            if (o->tag == "player") place = static_cast<int>(k) + 1, points = pd ? std::max(0, pd->iScore) : 0;
            auto* next = k + 1 < parent->object().childCount() ? parent->object().child(k + 1)->get<playersDetailes>() : nullptr;
            if (pd && next && std::max(0, pd->iScore) == std::max(0, next->iScore)) tie = true;
        }
    const int prize = room.prize(place);
    auto offerWayBack = [this, place, prize, points, tie] {
        if (UiText* words = tPodium.get(); words && place > 0) {
            words->text = shapeWith(services().shaper, podiumWords(place, prize, points, tie));
            words->object().setActive(true);
        }
        Object* back = controller::instance ? controller::instance->uiGetCoinsAndGoBackToMenuText.get() : nullptr;
        if (!back) return;
        if (prize == 0)
            if (Object* label = back->find("label"))
                if (auto* text = label->get<UiText>()) text->text = shapeWith(services().shaper, backToMenuWithoutPrize);
        back->setActive(true);
    };
    if (!AD::instance || !AD::instance->initializeAD) {
        offerWayBack();
        co_return;
    }
    if (e.random().range(0, 2) == 0) AD::instance->showInterstitialOrRewarded("interstitial");
    co_await wait(1.5);
    offerWayBack();
}

}  // namespace velun
