// What a player reads and whether the match can be trusted: texts as drawn, seats, taps, the reveal,
// the ranking's speed, the ghost's marks, footsteps and what the player is told.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "app/HeadlessSession.h"
#include "match/aController.h"
#include "match/controller.h"
#include "match/matchWords.h"
#include "match/playersParent.h"
#include "match/qController.h"
#include "match/remover.h"
#include "match/swController.h"
#include "platform/SpriteRenderer.h"
#include "platform/UiText.h"
#include "players/CrownClown.h"
#include "players/aiPlayers.h"
#include "players/player.h"
#include "players/playersAnimTrz.h"
#include "players/playersDetailes.h"
#include "players/txt3DpointsCoins.h"
#include "stage/nicknameShown.h"

namespace velun::test {
namespace {

bool windowOpen() { return qController::instance->canPlayersAnswerTheQuestion; }

void tapWorld(HeadlessSession& s, Vec3 world) {
    const Vec2 at = s.engine->view().worldToScreen(world);
    s.engine->queuePointer({PointerEvent::Type::Down, at.x, at.y});
    s.engine->queuePointer({PointerEvent::Type::Up, at.x, at.y});
    s.step();
}

Object& user() { return player::instance->object(); }
Object* node(std::size_t answer) { return aController::instance->answersPlayersPositions[answer].get(); }
int answerTagged(const std::string& tag) {
    for (std::size_t i = 0; i < aController::instance->answers.size(); ++i)
        if (aController::instance->answers[i]->tag == tag) return static_cast<int>(i);
    return -1;
}
int cues(const HeadlessSession& s, const std::string& name, std::size_t from = 0) {
    int n = 0;
    for (const auto& e : s.traceEvents("cue", from))
        if (e["name"] == name) ++n;
    return n;
}
std::size_t traceLines(const HeadlessSession& s) { return s.traceEvents().size(); }

TEST(MatchTexts, EachModifiersCaptionIsDrawnShapedOnItsPanel) {
    const struct {
        const char* tag;
        const char* caption;  // as the scene writes it, in logical order
    } cases[] = {
        {"shadow", "یه سایه دنبالت میکنه!\nبقیه هم گولت میزنن"},
        {"ghost", "بقیه بازیکنا غیب میشن!\nحواست به خودت باشه"},
        {"opposite", "فقط یه جواب غلطه!\nهر جا بری درسته جز اونجا"},
        {"bomb", "اگه بری رو جواب غلط\nمیترکی!"},
        {"stick", "به اولین جوابی که برسی\nمیچسبی!"},
    };
    for (const auto& c : cases) {
        MemoryProfileStore store;
        HeadlessSession s(store, 3, "room10", -1);
        s.step();
        qController::instance->qParent->child(0)->tag = c.tag;
        ASSERT_TRUE(s.stepUntil([] { return qController::instance->qPanel->getBool("anim"); }, 120)) << c.tag;
        for (int i = 0; i < 40; ++i) s.step();
        const std::string shaped = s.shaper.shape(c.caption);
        bool drawn = false;
        for (const DrawItem& item : s.engine->drawFrame().canvas)
            if (item.kind == DrawKind::Text && item.text == shaped) drawn = true;
        EXPECT_TRUE(drawn) << c.tag << ": the caption is not drawn as the shaper gives it";
    }
}

TEST(MatchSeats, ElevenOrMoreAvatarsAreAllSeatedAndTheRoomIsTenAfterTheFirstQuestion) {
    std::size_t most = 0;
    for (std::uint64_t seed : {226, 711, 988}) {
        MemoryProfileStore store;
        HeadlessSession s(store, seed, "room10", 0.7);
        Object& room = playersParent::instance->object();
        bool firstScored = false;
        ASSERT_TRUE(s.stepUntil([&] {
            const std::size_t n = room.childCount();
            most = std::max(most, n);
            // Nobody is left where it was made: every avatar there has a place on the floor.
            for (std::size_t k = 0; k < n; ++k)
                if (auto* pd = room.child(k)->get<playersDetailes>(); pd && pd->iVoted == false && n > 10)
                    EXPECT_LT(pd->targetPosition.y, 10.0f) << "seed " << seed << " rank " << k << " of " << n;
            if (qController::instance->iQuestion == 2) firstScored = true;
            if (firstScored) EXPECT_LE(n, 10u) << "seed " << seed;
            return firstScored && windowOpen();
        }, 200)) << "seed " << seed;
    }
    EXPECT_GE(most, 11u) << "no seed held more than ten avatars at once";
}

// A ten-seat match at its first answering window, the user's taps scripted.
class OpenWindow : public ::testing::Test {
protected:
    void open(std::uint64_t seed = 21) {
        s = std::make_unique<HeadlessSession>(store, seed, "room10", -1);
        ASSERT_TRUE(s->stepUntil(windowOpen, 120));
    }
    MemoryProfileStore store;
    std::unique_ptr<HeadlessSession> s;
};

TEST_F(OpenWindow, ATapAnywhereOnAPanelChoosesItAndTheGapBetweenPanelsNone) {
    open();
    for (int i = 0; i < 30; ++i) s->step();  // the last panel has grown to its size
    const auto& answers = aController::instance->answers;
    const float corners[][2] = {{0.48f, 0.48f}, {-0.48f, 0.48f}, {0.48f, -0.48f}, {-0.48f, -0.48f}};
    for (const auto& c : corners)
        for (std::size_t k = 0; k < answers.size(); ++k) {
            const Vec2 size = answers[k]->get<SpriteRenderer>()->size;
            tapWorld(*s, answers[k]->worldMatrix().transformPoint({c[0] * size.x, c[1] * size.y, 0}));
            EXPECT_EQ(user().parent(), node(k)) << "answer " << k << " corner " << c[0] << "," << c[1];
        }
    Object* before = user().parent();
    const Vec3 a = answers[0]->position(), b = answers[1]->position();
    tapWorld(*s, (a + b) * 0.5f);  // between two neighbours
    if (std::fabs(a.y - b.y) < 0.1f) EXPECT_EQ(user().parent(), before);
}

TEST_F(OpenWindow, ASecondTapOnOnesOwnAnswerChangesNothing) {
    store.setInt("velun-aiPossibility", 100);
    s = std::make_unique<HeadlessSession>(store, 5, "room10", -1);
    ASSERT_TRUE(s->stepUntil([] { return qController::instance->iQuestion == 1; }, 120));
    for (auto& p : controller::instance->gAllPlayers)
        if (auto* ai = p->get<aiPlayers>()) ai->intelligence = 10;
    ASSERT_TRUE(s->stepUntil(windowOpen, 30));
    const int right = answerTagged("true");
    Object* answer = aController::instance->answers[right].get();
    tapWorld(*s, answer->position());
    auto* pd = user().get<playersDetailes>();
    const float stamp = pd->fDelayTemporary;
    ASSERT_TRUE(s->stepUntil([&] { return node(right)->childCount() >= 3; }, 6)) << "the wise opponents did not follow";
    ASSERT_EQ(user().siblingIndex(), 0);
    tapWorld(*s, answer->position());
    EXPECT_EQ(user().siblingIndex(), 0) << "the user lost its place in the queue";
    EXPECT_EQ(pd->fDelayTemporary, stamp);
}

// The angle at which an answer panel is drawn this frame.
float drawnTilt(HeadlessSession& s, const Object& answer) {
    for (const DrawItem& item : s.engine->drawFrame().world)
        if (item.source == &answer) {
            const Vec3 right = item.transform.transformPoint({1, 0, 0}) - item.transform.transformPoint({0, 0, 0});
            return std::atan2(right.y, right.x) * 180 / kPi;
        }
    return 1000;
}

TEST(MatchReveal, ATapWhileTheAnswersAppearShakesThePanelIsHeardAndIsNotKept) {
    MemoryProfileStore store;
    HeadlessSession s(store, 21, "room10", -1);
    const auto& answers = aController::instance->answers;
    int shown = -1;
    ASSERT_TRUE(s.stepUntil([&] {
        if (!qController::instance->answersRevealing) return false;
        for (std::size_t k = 0; k < answers.size(); ++k)
            if (answers[k]->get<Animator>()->getInteger("anim") == 1) shown = static_cast<int>(k);
        return shown >= 0;
    }, 120));
    for (int i = 0; i < 40; ++i) s.step();  // the panel has settled at its tilt
    ASSERT_FALSE(windowOpen());
    const float settled = drawnTilt(s, *answers[shown]);
    const std::size_t from = traceLines(s);
    tapWorld(s, answers[shown]->position());
    EXPECT_EQ(cues(s, "not yet", from), 1);
    float widest = 0;
    for (int i = 0; i < 20; ++i) {
        s.step();
        widest = std::max(widest, std::fabs(drawnTilt(s, *answers[shown]) - settled));
    }
    EXPECT_GT(widest, 3.0f) << "the tapped panel does not shake as drawn";
    for (int i = 0; i < 30; ++i) s.step();
    EXPECT_LT(std::fabs(drawnTilt(s, *answers[shown]) - settled), 0.5f) << "the panel does not come to rest";
    // Nothing is kept for the window: the user is still in its seat when it opens, and after.
    auto* pd = user().get<playersDetailes>();
    ASSERT_TRUE(s.stepUntil(windowOpen, 10));
    for (int i = 0; i < 10; ++i) s.step();
    EXPECT_FALSE(pd->iVoted);
    EXPECT_EQ(user().parent(), &playersParent::instance->object());
}

TEST(MatchReveal, ATapAfterTimeUpShowsAndSoundsTimeUpAgainAndChangesNothing) {
    MemoryProfileStore store;
    HeadlessSession s(store, 7, "room5", -1);
    ASSERT_TRUE(s.stepUntil(windowOpen, 120));
    ASSERT_TRUE(s.stepUntil([] { return !windowOpen(); }, 15));
    Object& banner = s.object("ui/timesUp");
    // Once the first showing has gone, a late tap brings it back, heard.
    ASSERT_TRUE(s.stepUntil([&] { return !banner.activeSelf(); }, 5));
    const std::size_t from = traceLines(s);
    tapWorld(s, aController::instance->answers[0]->position());
    EXPECT_TRUE(banner.activeSelf());
    EXPECT_EQ(cues(s, "times up", from), 1);
    bool drawn = false;
    const std::string words = s.shaper.shape("وقت تموم شد!");
    for (int i = 0; i < 20; ++i) s.step();
    for (const DrawItem& item : s.engine->drawFrame().canvas)
        if (item.kind == DrawKind::Text && item.text == words && item.color.a > 0.9f) drawn = true;
    EXPECT_TRUE(drawn) << "time-up is not drawn after the late tap";
    EXPECT_FALSE(user().get<playersDetailes>()->iVoted);
    EXPECT_EQ(user().parent(), &playersParent::instance->object());
}

TEST(MatchReveal, TheOrderOfTheAnswersSaysNothingAboutWhichIsRight) {
    std::vector<int> rankOfRight;
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        MemoryProfileStore store;
        HeadlessSession s(store, seed, "room5", 0.7);
        const auto& answers = aController::instance->answers;
        std::vector<int> order;
        bool wasOpen = false;
        ASSERT_TRUE(s.stepUntil([&] {
            if (qController::instance->answersRevealing)
                for (std::size_t k = 0; k < answers.size(); ++k)
                    if (answers[k]->get<Animator>()->getInteger("anim") == 1 &&
                        std::find(order.begin(), order.end(), static_cast<int>(k)) == order.end())
                        order.push_back(static_cast<int>(k));
            const bool open = windowOpen();
            if (open && !wasOpen) {
                const auto rights = std::count_if(answers.begin(), answers.end(), [](const Ref<Object>& a) { return a->tag == "true"; });
                if (order.size() == answers.size() && rights == 1)
                    rankOfRight.push_back(static_cast<int>(std::find(order.begin(), order.end(), answerTagged("true")) - order.begin()));
                order.clear();
            }
            wasOpen = open;
            return qController::instance->iQuestion == 5 && open;
        }, 300)) << "seed " << seed;
    }
    ASSERT_GE(rankOfRight.size(), 24u);
    const std::set<int> ranks(rankOfRight.begin(), rankOfRight.end());
    EXPECT_EQ(ranks.size(), 4u) << "the right answer keeps to some places in the reveal";
    EXPECT_LT(std::count(rankOfRight.begin(), rankOfRight.end(), 3), static_cast<long>(rankOfRight.size() / 2));
}

// The floating texts near a point, as they read.
std::vector<std::string> floatingTextsAt(HeadlessSession& s, Vec3 at) {
    std::vector<std::string> out;
    for (auto& root : s.engine->roots())
        if (auto* t = root->get<txt3DpointsCoins>(); t && root->activeSelf() && t->iPoint != 0)
            if (std::fabs(root->position().x - at.x) < 0.01f && std::fabs(root->position().y - at.y) < 0.01f)
                out.push_back(t->txt3D->text);
    return out;
}

TEST(MatchScores, WhatFloatsUpIsWhatTheScoreDid) {
    const struct {
        int before, after;
        std::vector<std::string> floated;
    } cases[] = {{0, 0, {}}, {3, 2, {"-1\n\n\n"}}};
    for (const auto& c : cases) {
        MemoryProfileStore store;
        HeadlessSession s(store, 7, "room5", -1);
        ASSERT_TRUE(s.stepUntil(windowOpen, 120));
        auto* pd = user().get<playersDetailes>();
        pd->iScore = c.before;
        ASSERT_TRUE(s.stepUntil([] { return !windowOpen(); }, 15));
        // The user did not answer: its loss comes with the last wrong answer shown.
        const Vec3 at = user().position();
        std::vector<std::string> seen;
        ASSERT_TRUE(s.stepUntil([&] {
            for (const auto& t : floatingTextsAt(s, at)) seen = {t};
            return pd->iScore != c.before || s.engine->time() > 0 && !qController::instance->timeIsUp;
        }, 15));
        for (int i = 0; i < 10; ++i) s.step();
        for (const auto& t : floatingTextsAt(s, at)) seen = {t};
        EXPECT_EQ(pd->iScore, c.after) << "from " << c.before;
        EXPECT_EQ(seen, c.floated) << "from " << c.before;
    }
}

TEST(MatchSpeed, AQuestionNotAnsweredAddsNothingAndTimeUpIsSeenAndHeard) {
    MemoryProfileStore store;
    HeadlessSession s(store, 7, "room5", -1);
    ASSERT_TRUE(s.stepUntil(windowOpen, 120));
    for (int i = 0; i < 60; ++i) s.step();
    tapWorld(s, aController::instance->answers[0]->position());
    auto* pd = user().get<playersDetailes>();
    const std::size_t from = traceLines(s);
    ASSERT_TRUE(s.stepUntil([] { return !windowOpen(); }, 15));
    EXPECT_TRUE(s.object("ui/timesUp").activeSelf());
    EXPECT_EQ(cues(s, "times up", from), 1);
    const float afterFirst = pd->fDelay;
    EXPECT_GT(afterFirst, 1.0f);
    // The second question goes by without a tap: its speed is nothing, not the first one's again.
    ASSERT_TRUE(s.stepUntil(windowOpen, 60));
    ASSERT_TRUE(s.stepUntil([] { return !windowOpen(); }, 15));
    EXPECT_FALSE(pd->iVoted);
    EXPECT_FLOAT_EQ(pd->fDelay, afterFirst);
}

TEST(MatchGhost, TheCrownAndTheRedNoseHideWithTheirGhostsAndComeBackWithThem) {
    MemoryProfileStore store;
    HeadlessSession s(store, 21, "room10", 0.7);
    s.step();
    qController::instance->qParent->child(1)->tag = "ghost";
    ASSERT_TRUE(s.stepUntil([] { return qController::instance->iQuestion == 2 && windowOpen(); }, 200));
    for (int i = 0; i < 30; ++i) s.step();
    std::vector<CrownClown*> onGhosts;
    for (CrownClown* mark : {CrownClown::crown, CrownClown::clown}) {
        ASSERT_NE(mark, nullptr);
        Object* target = mark->target.get();
        ASSERT_NE(target, nullptr);
        if (target->parent()->tag != "aiPlayer") continue;
        onGhosts.push_back(mark);
        EXPECT_FALSE(target->activeInHierarchy());
        EXPECT_EQ(mark->sr->color.a, 0) << (mark == CrownClown::crown ? "crown" : "red nose") << " shows a ghost";
        const Vec3 at = mark->object().position();
        for (int i = 0; i < 60; ++i) s.step();
        EXPECT_LT((mark->object().position() - at).length(), 1e-4f) << "it follows the hidden avatar";
    }
    ASSERT_FALSE(onGhosts.empty()) << "neither mark was on an opponent";
    ASSERT_TRUE(s.stepUntil([] { return !windowOpen(); }, 15));
    for (int i = 0; i < 5 * 60; ++i) s.step();  // the ghosts are back at the scoring
    for (CrownClown* mark : onGhosts) EXPECT_GT(mark->sr->color.a, 0.5f);
}

TEST(MatchSounds, AnOpponentsOwnStepHookIsHeardAndTheUsersStepsOnce) {
    MemoryProfileStore store;
    store.setInt("velun-aiPossibility", 100);
    HeadlessSession s(store, 21, "room10", -1);
    ASSERT_TRUE(s.stepUntil([] { return qController::instance->iQuestion == 1; }, 120));
    aiPlayers* walker = nullptr;
    for (auto& p : controller::instance->gAllPlayers)
        if (auto* ai = p->get<aiPlayers>()) {
            ai->aiWalk = false;
            ai->animTrz->get<playersAnimTrz>()->aiWalk = false;
            walker = ai;
        }
    ASSERT_NE(walker, nullptr);
    // Only the opponent's own hook may sound: the one on its walking object is off.
    walker->aiWalk = true;
    walker->aiWalkPossibility = 9;
    walker->aiWalkType = 2;
    auto* pd = walker->object().get<playersDetailes>();
    pd->targetPosition = walker->object().position() + Vec3{6, 0, 0};
    auto* mine = user().get<playersDetailes>();
    mine->targetPosition = user().position() + Vec3{-6, 0, 0};
    const std::size_t from = traceLines(s);
    for (int i = 0; i < 60; ++i) s.step();
    EXPECT_GE(cues(s, "aiP walk2", from), 2);
    const int steps = cues(s, "walk", from);
    EXPECT_GE(steps, 2);
    EXPECT_LE(steps, 5) << "each of the user's steps is heard once";
}

TEST(MatchNotices, AnEliminatedUserReadsItsPlacePointsAndLostFeeUntilItGoesBack) {
    MemoryProfileStore store;
    HeadlessSession s(store, 31, "room10", -1);
    ASSERT_TRUE(s.stepUntil([] { return qController::instance->iQuestion == 6 && windowOpen(); }, 300));
    for (auto& p : controller::instance->gAllPlayers)
        if (p->tag == "aiPlayer") p->get<playersDetailes>()->iScore = 50;
    const int points = user().get<playersDetailes>()->iScore;
    const int seated = static_cast<int>(controller::instance->gAllPlayers.size());
    Object& back = *controller::instance->uiGetCoinsAndGoBackToMenuText;
    ASSERT_TRUE(s.stepUntil([&] { return back.activeSelf(); }, 80)) << "the eliminated user is offered no way back";
    EXPECT_EQ(player::instance, nullptr);
    const std::string result = s.shaper.shape(eliminationResult(seated, seated, points, 30));
    bool drawn = false;
    for (int i = 0; i < 30; ++i) s.step();
    for (const DrawItem& item : s.engine->drawFrame().canvas)
        if (item.kind == DrawKind::Text && item.text == result) drawn = true;
    EXPECT_TRUE(drawn) << "the result is not drawn";
    EXPECT_EQ(back.find("label")->get<UiText>()->text, s.shaper.shape(backToMenuWithoutPrize));
    // The result stays to be read; the player leaves by the button.
    for (int i = 0; i < 20 * 60; ++i) s.step();
    EXPECT_FALSE(s.finished());
    EXPECT_EQ(cues(s, "qPanelOn", traceLines(s) - 1), 0);
    const Vec2 at = s.engine->screenPointOf(back);
    s.engine->queuePointer({PointerEvent::Type::Down, at.x, at.y});
    s.engine->queuePointer({PointerEvent::Type::Up, at.x, at.y});
    EXPECT_TRUE(s.stepUntil([&] { return s.finished(); }, 5));
}

TEST(MatchNotices, ThePodiumSaysThePlaceAndThePrizeAndOffersNoCoinsWhenNoneWereWon) {
    const struct {
        int userScore, othersScore;
        bool first;
    } cases[] = {{99, 0, true}, {0, 50, false}};
    for (const auto& c : cases) {
        MemoryProfileStore store;
        HeadlessSession s(store, 9, "room5", -1);
        ASSERT_TRUE(s.stepUntil([] { return qController::instance->iQuestion == 5 && windowOpen(); }, 300));
        for (auto& p : controller::instance->gAllPlayers)
            p->get<playersDetailes>()->iScore = p->tag == "player" ? c.userScore : c.othersScore;
        const int seated = static_cast<int>(controller::instance->gAllPlayers.size());
        Object& back = *controller::instance->uiGetCoinsAndGoBackToMenuText;
        ASSERT_TRUE(s.stepUntil([&] { return back.activeSelf(); }, 60));
        const int place = c.first ? 1 : seated;
        Object& ranks = playersParent::instance->object();
        bool tie = false;
        for (std::size_t k = 0; k + 1 < ranks.childCount(); ++k)
            tie = tie || ranks.child(k)->get<playersDetailes>()->iScore == ranks.child(k + 1)->get<playersDetailes>()->iScore;
        EXPECT_EQ(s.object("ui/podium").get<UiText>()->text,
                  s.shaper.shape(podiumWords(place, c.first ? 10 : 0, player::instance->pd->iScore, tie)));
        EXPECT_EQ(back.find("label")->get<UiText>()->text,
                  s.shaper.shape(c.first ? "دریافت سکه و برگشت به منو" : backToMenuWithoutPrize));
    }
}

TEST(MatchNotices, ThePodiumNumbersItsRanksAndTellsHowEqualScoresWereSplit) {
    for (const bool tied : {true, false}) {
        MemoryProfileStore store;
        HeadlessSession s(store, 9, "room5", -1);
        // The names as chosen: the ranking renames the objects.
        std::map<const Object*, std::string> names;
        ASSERT_TRUE(s.stepUntil([] { return qController::instance->iQuestion == 1; }, 120));
        for (auto& p : controller::instance->gAllPlayers) names[p.get()] = p->name;
        Object& backdrop = *swController::instance->background;
        ASSERT_TRUE(s.stepUntil([&] { return backdrop.activeSelf(); }, 400));
        Object& ranks = playersParent::instance->object();
        // As the match end reads the ranks: equal points, or each its own.
        for (std::size_t k = 0; k < ranks.childCount(); ++k)
            ranks.child(k)->get<playersDetailes>()->iScore = tied ? 7 : 20 - static_cast<int>(k);
        Object& back = *controller::instance->uiGetCoinsAndGoBackToMenuText;
        ASSERT_TRUE(s.stepUntil([&] { return back.activeSelf(); }, 60));
        const std::string words = s.object("ui/podium").get<UiText>()->text;
        EXPECT_EQ(words.find(s.shaper.shape(tieRule)) != std::string::npos, tied) << "tied " << tied;
        for (std::size_t k = 0; k < ranks.childCount(); ++k) {
            const Object* avatar = ranks.child(k);
            EXPECT_EQ(avatar->get<playersDetailes>()->nickName->text,
                      nicknameShown(&s.shaper, std::to_string(k + 1) + ". " + names[avatar]))
                << "rank " << k + 1;
        }
    }
}

struct Box {
    float x, y, halfW, halfH;
    bool meets(const Box& o) const { return std::abs(x - o.x) < halfW + o.halfW && std::abs(y - o.y) < halfH + o.halfH; }
};

Box spriteBox(const Object& o) {
    const auto* sr = o.get<SpriteRenderer>();
    const Vec3 p = o.position();
    return {p.x, p.y, sr->size.x / 2, sr->size.y / 2};
}

TEST(MatchPodium, EachPrizeRisesClearOfItsWinnersCrownScoreAndName) {
    MemoryProfileStore store;
    HeadlessSession s(store, 9, "room5", 1.0);
    Object* light0 = &s.object("light0");
    ASSERT_TRUE(s.stepUntil([&] { return light0->activeSelf(); }, 400));
    Object& winner = *playersParent::instance->object().child(0);
    Object* prize = s.engine->find("floatingText");
    ASSERT_NE(prize, nullptr);
    const auto* coins = prize->get<txt3DpointsCoins>();
    ASSERT_TRUE(coins && coins->iCoin == 10);
    Ref<Object> alive(prize);
    int frames = 0;
    while (alive && frames < 200) {
        const WorldText& t = *coins->txt3D;
        // The coins are the first of the text's four lines (three breaks lift it), on their plate.
        const Box text = spriteBox(*t.object().find("plate"));
        EXPECT_FALSE(text.meets(spriteBox(CrownClown::crown->object()))) << "over the crown at frame " << frames;
        EXPECT_FALSE(text.meets(spriteBox(*winner.find("score/plate")))) << "over the score at frame " << frames;
        EXPECT_FALSE(text.meets(spriteBox(*winner.find("nick name/plate")))) << "over the name at frame " << frames;
        if (HasFailure()) break;
        s.step();
        ++frames;
    }
    EXPECT_GT(frames, 30) << "the prize was never shown";
}

}  // namespace
}  // namespace velun::test
