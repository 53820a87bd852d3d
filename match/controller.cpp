#include "match/controller.h"

#include "match/RoomReadyTimer.h"
#include "match/aController.h"
#include "match/animTrzCameraUi.h"
#include "match/playersParent.h"
#include "match/qController.h"
#include "match/qGhost.h"
#include "match/swController.h"
#include "platform/Engine.h"
#include "stage/ProfileKeys.h"
#include "stage/RoomTable.h"
#include "platform/ProfileStore.h"
#include "platform/Window.h"
#include "players/aiPlayers.h"
#include "players/aiPlayersQghost.h"
#include "players/player.h"
#include "players/playersDetailes.h"
#include "stage/MusicManager.h"
#include "stage/animClouds.h"
#include "stage/camera.h"
#include "stage/internetController.h"

namespace velun {

controller* controller::instance = nullptr;

void controller::awake() {
    MatchFloor::instance = this;
    camera::tintTarget.listen(*this, [this](std::optional<Color>& tint) { tint = colorTarget; });
}

void controller::onDestroy() {
    if (MatchFloor::instance == this) MatchFloor::instance = nullptr;
}

void controller::start() {
    services().profile->setInt(key::nextName, 0);
    iPlayersStart = 0;
    startSequence(spawningPlayers2());
}

Task controller::spawningPlayers2() {
    Engine& e = engine();
    Random& random = e.random();
    const RoomRules& room = currentRoom(*this);
    int total = 0, minIntelligence = 0;
    if (room.seats.size() == 2) total = random.range(room.seats[0], room.seats[1]), minIntelligence = room.minIntelligence;
    const int userSeat = random.range(0, std::max(0, total - 1));
    bool userSeated = false;
    for (int i = iPlayersStart; i < total; i = iPlayersStart + 1) {
        iPlayersStart = i;
        Object* seated = nullptr;
        const Vec3 at{random.range(-9.0f, 9.0f), random.range(15.3f, 18.0f), 0};
        if (!userSeated && i == userSeat) {
            co_await wait(random.range(2.1, 5.1));
            if (animClouds::instance) animClouds::instance->animCloudsOff();
            if (uiQuitGameOk) uiQuitGameOk->setInteger("anim", 1);
            if (uiQuitGame) uiQuitGame->setBool("anim", true);
            if (internetController* w = internetController::instance) {
                w->isConnected = true;
                w->iDissConnected = 0;
                w->iUrl = 0;
                w->startConnector();
            }
            if (plyr) seated = e.instantiate(*plyr, at);
            userSeated = true;
        } else {
            if (userSeated) co_await wait(random.range(1.0, 5.0));
            if (aiPlyr) {
                seated = e.instantiate(*aiPlyr, {random.range(-9.0f, 9.0f), random.range(15.3f, 18.0f), 0});
                seated->tag = "aiPlayer";
                if (auto* ai = seated->get<aiPlayers>()) ai->intelligence = random.range(minIntelligence, 9);
            }
        }
        if (seated) {
            gAllPlayers.emplace_back(seated);
            seated->setActive(true);
        }
        if (userSeated && RoomReadyTimer::instance) RoomReadyTimer::instance->TimerReset();
    }
}

void controller::aiPositionator() {
    if (qController::instance) qController::instance->canPlayersAnswerTheQuestion = true;
    const auto everyone = gAllPlayers;
    for (auto& p : everyone)
        if (p && p->tag != "player")
            if (auto* ai = p->get<aiPlayers>()) ai->answernator();
}

void controller::TimesUp() {
    for (auto& p : gAllPlayers)
        if (p)
            if (auto* pd = p->get<playersDetailes>()) pd->fDelay += pd->fDelayTemporary;
    if (qController* deck = qController::instance) {
        deck->canPlayersAnswerTheQuestion = false;
        deck->timeIsUp = true;
    }
    if (MusicManager::instance) MusicManager::instance->mPlayer("times up", 10);
    if (Object* shown = uiTimesUp.get()) shown->setActive(true);
    if (animTrzCameraUi::instance) animTrzCameraUi::instance->GoOn();
    if (swController::instance) swController::instance->scoreController();
}

void controller::lateTap() {
    if (Object* shown = uiTimesUp.get()) {
        shown->setActive(false);  // shown again, its animation starts over
        shown->setActive(true);
    }
    if (MusicManager::instance) MusicManager::instance->mPlayer("times up", 10);
}

void controller::DingDingDing() {
    if (MusicManager::instance) MusicManager::instance->mPlayer("DingDingDing", 10);
    if (qController::instance) qController::instance->Loading();
}

void controller::BtnQuitGame() {
    if (!uiQuitGameOk) return;
    if (uiQuitGameOk->getInteger("anim") == 1) {
        uiQuitGameOk->setInteger("anim", 2);
        invoke([this] { BtnQuitGameOkBackToNormal(); }, 3);
    } else {
        uiQuitGameOk->setInteger("anim", 1);
    }
}

void controller::BtnQuitGameOkBackToNormal() {
    if (uiQuitGameOk) uiQuitGameOk->setInteger("anim", 1);
}

void controller::BtnQuitGameOk() {
    if (internetController::instance) internetController::instance->object().setActive(false);
    if (animClouds::instance) animClouds::instance->animCloudsOn("menu");
}

void controller::BtnGetCoinsAndGoBackToMenuText() {
    if (animClouds::instance) animClouds::instance->animCloudsOn("menu");
}

bool controller::onKey(const KeyEvent& key) {
    if (key.kind != KeyEvent::Kind::Back) return false;
    Animator* quit = uiQuitGame.get();
    if (!quit || !quit->getBool("anim")) return false;
    BtnQuitGame();
    return true;
}

Color controller::tint() const { return colorTarget; }

bool controller::userSeated() const {
    for (auto& p : gAllPlayers)
        if (p && p->tag == "player") return true;
    return false;
}

void controller::leave(const Object* avatar) {
    iPlayersStart -= 1;
    std::erase_if(gAllPlayers, [&](const Ref<Object>& p) { return p.get() == avatar; });
}

void controller::seat(Object& avatar) {
    if (!playersParent::instance) return;
    avatar.setParent(&playersParent::instance->object(), true);
    playersParent::instance->positionator();
}

void controller::layOutSeats() {
    if (playersParent::instance) playersParent::instance->positionator();
}

const std::vector<Ref<Object>>& controller::answers() const {
    static const std::vector<Ref<Object>> none;
    return aController::instance ? aController::instance->answers : none;
}

AnswerWindow controller::answerWindow() const {
    const qController* deck = qController::instance;
    if (!deck) return {};
    return {deck->answersRevealing, deck->canPlayersAnswerTheQuestion, deck->timeIsUp};
}

void controller::vote(Object& avatar, Vec2 at) {
    if (aController::instance) aController::instance->positionator(&avatar, at);
}

void controller::tooEarly(Vec2 at) {
    if (aController::instance) aController::instance->notYet(at);
}

void controller::tooLate() { lateTap(); }

void controller::joinGhosts(aiPlayersQghost& ghost) {
    if (qGhost::instance) qGhost::instance->aiPlayersQueGhost.emplace_back(&ghost);
}

}  // namespace velun
