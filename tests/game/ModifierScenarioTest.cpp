#include <gtest/gtest.h>

#include "app/HeadlessSession.h"
#include "match/aController.h"
#include "match/controller.h"
#include "match/qController.h"
#include "match/qGhost.h"
#include "match/qShadow.h"
#include "players/aiPlayers.h"
#include "players/aiPlayersDisconnector.h"
#include "players/player.h"
#include "players/playersDetailes.h"

namespace velun::test {
namespace {

// A ten-seat match whose first question carries the modifier under test.
class ModifierTest : public ::testing::Test {
protected:
    void start(const std::string& tag, std::uint64_t seed = 21, double autoplay = -1) {
        session = std::make_unique<HeadlessSession>(store, seed, "room10", autoplay);
        session->step();
        qController::instance->qParent->child(0)->tag = tag;
        ASSERT_TRUE(session->stepUntil([] { return qController::instance->canPlayersAnswerTheQuestion; }, 120));
        user = &player::instance->object();
    }
    int answerTagged(const std::string& tag) const {
        for (std::size_t i = 0; i < aController::instance->answers.size(); ++i)
            if (aController::instance->answers[i]->tag == tag) return static_cast<int>(i);
        return -1;
    }
    void tap(int index) {
        std::string error;
        ASSERT_TRUE(session->engine->automation().run("answer", {{"index", index}}, error)) << error;
        session->step();
    }
    void walkThere() {
        auto* pd = user->get<playersDetailes>();
        ASSERT_TRUE(session->stepUntil([&] { return (user->position() - pd->targetPosition).xy().length() < 0.3f; }, 8));
        session->step();
    }
    Object* standsOn() const { return user->parent(); }
    std::vector<double> cueTimes(const std::string& name) const {
        std::vector<double> out;
        std::istringstream in(session->traceText());
        for (std::string line; std::getline(in, line);) {
            const Json e = Json::parse(line);
            if (e["ev"] == "cue" && e["name"] == name) out.push_back(e["t"].get<double>());
        }
        return out;
    }
    MemoryProfileStore store;
    std::unique_ptr<HeadlessSession> session;
    Object* user = nullptr;
};

TEST_F(ModifierTest, AnOppositeQuestionMakesEveryAnswerButTheLastFieldRight) {
    start("opposite");
    EXPECT_EQ(std::count_if(aController::instance->answers.begin(), aController::instance->answers.end(),
                            [](const Ref<Object>& a) { return a->tag == "true"; }),
              3);
    EXPECT_EQ(aController::instance->answers.back()->tag, "false");  // board order: the last field is the last answer
}

TEST_F(ModifierTest, ABombOnAWrongAnswerGoesOffOnArrivalAndLocksTheAvatar) {
    start("bomb");
    const int wrong = answerTagged("false"), right = answerTagged("true");
    tap(right);
    EXPECT_FALSE(user->get<playersDetailes>()->myTagBombingRightNow);  // only a wrong answer arms it
    tap(wrong);
    EXPECT_TRUE(user->get<playersDetailes>()->myTagBombingRightNow);
    walkThere();
    auto* pd = user->get<playersDetailes>();
    EXPECT_TRUE(pd->myTagBomb);
    EXPECT_FALSE(cueTimes("queBomb").empty());
    Object* node = standsOn();
    tap(right);
    EXPECT_EQ(standsOn(), node);
    // Opponents that blew up all stand on wrong answers.
    ASSERT_TRUE(session->stepUntil([] { return !qController::instance->canPlayersAnswerTheQuestion; }, 15));
    for (auto& p : controller::instance->gAllPlayers)
        if (p->tag == "aiPlayer" && p->get<playersDetailes>()->myTagBomb)
            for (std::size_t i = 0; i < aController::instance->answers.size(); ++i)
                if (aController::instance->answersPlayersPositions[i].get() == p->parent())
                    EXPECT_EQ(aController::instance->answers[i]->tag, "false");
}

TEST_F(ModifierTest, AStickQuestionHoldsAnAvatarOnTheFirstAnswerItReaches) {
    start("stick");
    tap(0);
    walkThere();
    EXPECT_TRUE(user->get<playersDetailes>()->myTagStick);
    Object* node = standsOn();
    tap(3);
    EXPECT_EQ(standsOn(), node);
}

TEST_F(ModifierTest, GhostsVanishATenthOfASecondApartAndComeBackAtTheScoring) {
    start("ghost");
    const std::size_t handlers = qGhost::instance->aiPlayersQueGhost.size();
    ASSERT_GT(handlers, 0u);
    auto times = cueTimes("queGhost");
    ASSERT_EQ(times.size(), handlers);
    for (std::size_t i = 1; i < times.size(); ++i) EXPECT_NEAR(times[i] - times[i - 1], 0.1, 0.02);
    for (auto& p : controller::instance->gAllPlayers)
        if (p->tag == "aiPlayer") EXPECT_FALSE(p->find("body")->activeSelf());
    EXPECT_TRUE(user->find("body")->activeSelf());
    ASSERT_TRUE(session->stepUntil([] { return qController::instance->iQuestion == 2; }, 60));
    times = cueTimes("queGhost");
    ASSERT_EQ(times.size(), 2 * handlers);
    for (std::size_t i = handlers + 1; i < times.size(); ++i) EXPECT_NEAR(times[i] - times[i - 1], 0.1, 0.02);
    for (auto& p : controller::instance->gAllPlayers) EXPECT_TRUE(p->find("body")->activeSelf());
}

TEST_F(ModifierTest, TheShadowFollowsTheUserAndGoesAtTheScoringWithItsCueTwice) {
    start("shadow");
    Object& shadow = qShadow::instance->object();
    EXPECT_TRUE(shadow.activeSelf());
    tap(0);
    walkThere();
    // Wanderers leaving the answer move the user up its queue: wait until it has stood a moment.
    auto* pd = user->get<playersDetailes>();
    int still = 0;
    ASSERT_TRUE(session->stepUntil([&] {
        still = (user->position() - pd->targetPosition).xy().length() < 0.3f ? still + 1 : 0;
        return still >= 90;
    }, 8));
    const Vec3 goal = user->position() + qShadow::instance->v3Offset;
    EXPECT_LT((shadow.position() - goal).xy().length(), 0.2f);
    EXPECT_EQ(cueTimes("queShadow").size(), 1u);
    ASSERT_TRUE(session->stepUntil([] { return !qShadow::instance->isOnOff; }, 20));
    EXPECT_EQ(cueTimes("queShadow").size(), 3u);
}

TEST(DepartingOpponents, LeaversAreOutOfTheMatchAreReplacedAndNeverAnswer) {
    int leaversSeen = 0;
    for (std::uint64_t seed = 1; seed <= 12 && leaversSeen < 2; ++seed) {
        MemoryProfileStore store;
        store.setInt("velun-aiPossibility", 100);
        HeadlessSession s(store, seed, "room10", 0.5);
        ASSERT_TRUE(s.stepUntil([] { return qController::instance->iQuestion == 2; }, 200));
        for (auto& root : s.engine->roots()) {
            std::vector<aiPlayersDisconnector*> found;
            root->getAllInChildren(found, true);
            for (auto* d : found) {
                Object* avatar = d->object().parent();
                const bool inMatch = std::any_of(controller::instance->gAllPlayers.begin(), controller::instance->gAllPlayers.end(),
                                                 [&](const Ref<Object>& p) { return p.get() == avatar; });
                if (!d->leaving && d->object().activeSelf() && !d->iWantToLeave4aiPlayers) continue;
                if (!d->leaving) continue;
                ++leaversSeen;
                EXPECT_FALSE(inMatch);
                EXPECT_FALSE(avatar->activeSelf());  // walked away and hidden
                EXPECT_FALSE(avatar->get<playersDetailes>()->iVoted);
            }
        }
        // Every leaver was replaced while seating ran, unless it was the last seat.
        EXPECT_GE(controller::instance->gAllPlayers.size(), 5u);
    }
    EXPECT_GT(leaversSeen, 0);
}

}  // namespace
}  // namespace velun::test

namespace velun::test {
namespace {

TEST(Elimination, AnEliminatedUserGoesToTheMenuUnpaidWithTheStreakKept) {
    MemoryProfileStore store;
    store.setInt("velun-coins", 70);
    store.setInt("velun-superboss", 4);
    store.setInt("itsFirsTimeUserInstallOurGame", 1);
    store.setInt("itsFirsTimeUserInstallOurGame2", 1);
    HeadlessSession s(store, 31, "room10", -1);
    // During the sixth question every opponent pulls far ahead, so the user ranks last.
    ASSERT_TRUE(s.stepUntil([] { return qController::instance->iQuestion == 6 && qController::instance->canPlayersAnswerTheQuestion; }, 300));
    for (auto& p : controller::instance->gAllPlayers)
        if (p->tag == "aiPlayer") p->get<playersDetailes>()->iScore = 50;
    Ref<Object> user = &player::instance->object();
    ASSERT_TRUE(s.stepUntil([&] { return !user; }, 60)) << "the user was not removed";
    EXPECT_EQ(player::instance, nullptr);
    // The match is over for the user: its result waits for the way back to the menu.
    Object& back = *controller::instance->uiGetCoinsAndGoBackToMenuText;
    ASSERT_TRUE(s.stepUntil([&] { return back.activeSelf(); }, 30));
    const Vec2 at = s.engine->screenPointOf(back);
    s.engine->queuePointer({PointerEvent::Type::Down, at.x, at.y});
    s.engine->queuePointer({PointerEvent::Type::Up, at.x, at.y});
    ASSERT_TRUE(s.stepUntil([&] { return s.finished(); }, 30));
    EXPECT_FALSE(s.engine->hasFatalError());
    EXPECT_EQ(store.getInt("velun-coins"), 70);
    EXPECT_EQ(store.getInt("velun-superboss"), 4);
}

TEST(Elimination, TheFiveSeatRoomNeverEliminates) {
    MemoryProfileStore store;
    HeadlessSession s(store, 32, "room5", 0.5);
    const std::size_t seated = [&] {
        s.stepUntil([] { return qController::instance->iQuestion == 1; }, 120);
        return controller::instance->gAllPlayers.size();
    }();
    ASSERT_TRUE(s.stepUntil([] {
        auto* c = controller::instance;
        return c->uiGetCoinsAndGoBackToMenuText && c->uiGetCoinsAndGoBackToMenuText->activeSelf();
    }, 300));
    EXPECT_EQ(controller::instance->gAllPlayers.size(), seated);
}

}  // namespace
}  // namespace velun::test
