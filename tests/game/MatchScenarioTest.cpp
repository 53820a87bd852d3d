#include <gtest/gtest.h>

#include <climits>

#include <map>
#include <set>

#include "app/HeadlessSession.h"
#include "match/aController.h"
#include "match/controller.h"
#include "match/playersParent.h"
#include "match/qController.h"
#include "match/remover.h"
#include "match/swController.h"
#include "players/aiPlayers.h"
#include "players/player.h"
#include "players/playersDetailes.h"
#include "stage/Wallet.h"

namespace velun::test {
namespace {

int countCues(const std::string& trace, const std::string& name) {
    int n = 0;
    std::istringstream in(trace);
    std::string line;
    while (std::getline(in, line)) {
        const Json e = Json::parse(line);
        if (e["ev"] == "cue" && e["name"] == name) ++n;
    }
    return n;
}

std::vector<Object*> ranked() {
    std::vector<Object*> out;
    for (auto& c : playersParent::instance->object().children()) out.push_back(c.get());
    return out;
}

bool matchOver() {
    return controller::instance && controller::instance->uiGetCoinsAndGoBackToMenuText &&
           controller::instance->uiGetCoinsAndGoBackToMenuText->activeSelf();
}

struct Snapshot {
    std::map<Object*, int> scores;
    std::map<Object*, int> delta;  // what the scoring should pay or take
    std::map<Object*, Ref<Object>> alive;
    void check(int question) {
        for (auto& [avatar, before] : scores) {
            if (!alive[avatar]) continue;  // removed since
            EXPECT_EQ(avatar->get<playersDetailes>()->iScore, std::max(0, before + delta[avatar]))
                << "question " << question << " avatar " << avatar->name;
        }
    }
};

// Points for the k-th avatar on the right answer, as the rooms are designed.
int arrivalPoints(bool room10, std::size_t k) {
    static const int five[] = {3, 2, 1, 1, 1};
    static const int ten[] = {5, 4, 3, 2, 2, 2, 1, 1, 1, 1};
    return room10 ? ten[std::min<std::size_t>(k, 9)] : five[std::min<std::size_t>(k, 4)];
}

// What this question's scoring must do, read off the board at time-up.
Snapshot expectedScoring(bool room10) {
    Snapshot s;
    aController* board = aController::instance;
    std::set<Object*> voted;
    for (std::size_t i = 0; i < board->answers.size(); ++i) {
        Object* node = board->answersPlayersPositions[i].get();
        const bool right = board->answers[i]->tag == "true";
        for (std::size_t k = 0; k < node->childCount(); ++k) {
            Object* a = node->child(k);
            s.delta[a] = right ? arrivalPoints(room10, k) : -1;
            voted.insert(a);
        }
    }
    for (auto& p : controller::instance->gAllPlayers) {
        auto* pd = p->get<playersDetailes>();
        s.scores[p.get()] = pd->iScore;
        s.alive[p.get()] = p;
        if (!voted.count(p.get())) s.delta[p.get()] = pd->iVoted ? 0 : -1;
    }
    return s;
}

class MatchScenario : public ::testing::TestWithParam<std::tuple<std::string, int>> {};

TEST_P(MatchScenario, AWholeMatchSeatsScoresRanksRemovesAndPays) {
    const auto [room, seed] = GetParam();
    const bool room10 = room == "room10";
    MemoryProfileStore store;
    store.setInt("velun-superboss", 2);
    store.setInt("velun-coins", 100);
    // A profile that has been through the menu's first run, which would otherwise reset the coins.
    store.setInt("itsFirsTimeUserInstallOurGame", 1);
    store.setInt("itsFirsTimeUserInstallOurGame2", 1);
    // A strong user in the big room, so that most runs reach the podium rather than an elimination.
    HeadlessSession m(store, static_cast<std::uint64_t>(seed), room, room10 ? 1.0 : 0.7);
    int questionsScored = 0, eliminations = 0;
    std::size_t mostSeated = 0;
    bool windowWasOpen = false, userRemoved = false;
    Snapshot pending;
    bool havePending = false;
    std::vector<bool> eliminated(10, false);
    Ref<Object> doomed;
    std::size_t beforeRemoval = 0;
    ASSERT_TRUE(m.stepUntil([&] {
        if (m.finished()) return true;
        mostSeated = std::max(mostSeated, controller::instance->gAllPlayers.size());
        // The avatar removed is the last in rank order when the deck asks for the removal.
        if (remover::instance)
            for (std::size_t q = 0; q < eliminated.size(); ++q)
                if (remover::instance->oneTime4eachQuestion[q] && !eliminated[q]) {
                    eliminated[q] = true;
                    ++eliminations;
                    EXPECT_GE(q, 6u);
                    const auto order = ranked();
                    doomed = order.back();
                    beforeRemoval = order.size();
                    EXPECT_GE(beforeRemoval, 4u);
                    if (order.back()->tag == "player") userRemoved = true;
                }
        if (doomed && doomed->destroyRequested()) {
            EXPECT_EQ(ranked().size(), beforeRemoval - 1);
            doomed = nullptr;
        }
        const bool open = qController::instance->canPlayersAnswerTheQuestion;
        if (open && !windowWasOpen) {
            if (havePending) {
                pending.check(questionsScored);
                havePending = false;
            }
            // Rank order: score first, then the speed key, both descending.
            const auto order = ranked();
            for (std::size_t k = 1; k < order.size(); ++k) {
                auto* a = order[k - 1]->get<playersDetailes>();
                auto* b = order[k]->get<playersDetailes>();
                EXPECT_TRUE(a->iScore > b->iScore || (a->iScore == b->iScore && speedKey(a->fDelay) >= speedKey(b->fDelay)))
                    << "rank " << k;
            }
        }
        if (!open && windowWasOpen) {
            pending = expectedScoring(room10);
            havePending = true;
            ++questionsScored;
        }
        windowWasOpen = open;
        return matchOver();
    })) << "the match did not reach its end";
    ASSERT_FALSE(m.finished()) << "the match was left before its end";
    const std::string trace = m.traceText();
    EXPECT_EQ(countCues(trace, "DingDingDing"), 1);
    // A departure of the last seat is not replaced, so a room may hold one fewer.
    EXPECT_GE(mostSeated, room10 ? 5u : 3u);
    EXPECT_LE(mostSeated, room10 ? 10u : 5u);

    RecordProperty("ending", userRemoved ? "user removed" : "podium");
    if (userRemoved) {
        // Its result shown with the way back, nothing paid and the streak as it was.
        EXPECT_EQ(player::instance, nullptr);
        EXPECT_EQ(store.getInt("velun-coins"), 100);
        EXPECT_EQ(store.getInt("velun-superboss"), 2);
        return;
    }
    if (havePending) pending.check(questionsScored);
    EXPECT_EQ(eliminations, room10 ? static_cast<int>(std::min<std::size_t>(3, mostSeated - 3)) : 0);
    const auto& everyone = controller::instance->gAllPlayers;
    EXPECT_EQ(everyone.size(), mostSeated - static_cast<std::size_t>(eliminations));
    int users = 0;
    for (auto& p : everyone) {
        if (p->tag == "player") ++users;
        else {
            auto* ai = p->get<aiPlayers>();
            if (ai->iAmRobot) EXPECT_LE(ai->intelligence, 3);
            else if (!ai->superBoss) EXPECT_GE(ai->intelligence, room10 ? 6 : 3);
        }
    }
    EXPECT_EQ(users, 1);
    EXPECT_EQ(questionsScored, room10 ? 9 : 5);
    EXPECT_EQ(countCues(trace, "question"), room10 ? 9 : 5);

    // Prizes go to the user only, by rank; the streak grows by 2 for a first place, else ends.
    const auto order = ranked();
    int rank = -1;
    for (std::size_t k = 0; k < order.size(); ++k)
        if (order[k]->tag == "player") rank = static_cast<int>(k);
    const int prizes5[] = {10, 5, 2}, prizes10[] = {50, 40, 30};
    const int prize = rank >= 0 && rank < 3 ? (room10 ? prizes10 : prizes5)[rank] : 0;
    EXPECT_EQ(store.getInt("velun-coins"), 100 + prize) << "rank " << rank;
    EXPECT_EQ(store.getInt("velun-superboss"), rank == 0 ? 4 : 0);
}

INSTANTIATE_TEST_SUITE_P(Rooms, MatchScenario,
                         ::testing::Combine(::testing::Values("room5", "room10"), ::testing::Values(1, 2, 3, 4)));

TEST(MatchPrizes, APrizeOnABalanceAtTheTopStopsThereInsteadOfWrapping) {
    constexpr int top = Wallet::kMostCoins;
    // The first seed whose strong user reaches the podium.
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        MemoryProfileStore store;
        // One short of the most a profile keeps: even the smallest prize (2) would pass it.
        store.setInt("velun-coins", top - 1);
        store.setInt("velun-superboss", INT_MAX);
        store.setInt("itsFirsTimeUserInstallOurGame", 1);
        store.setInt("itsFirsTimeUserInstallOurGame2", 1);
        HeadlessSession m(store, seed, "room5", 1.0);
        ASSERT_TRUE(m.stepUntil([&] { return m.finished() || matchOver(); }));
        EXPECT_GE(store.getInt("velun-coins"), top - 1) << "seed " << seed << ": the balance wrapped";
        EXPECT_GE(store.getInt("velun-superboss"), 0) << "seed " << seed;
        if (m.finished()) continue;
        int rank = -1;
        const auto order = ranked();
        for (std::size_t k = 0; k < order.size(); ++k)
            if (order[k]->tag == "player") rank = static_cast<int>(k);
        if (rank < 0 || rank >= 3) continue;
        EXPECT_EQ(store.getInt("velun-coins"), top) << "seed " << seed;
        return;
    }
    FAIL() << "no seed brought the user to the podium";
}

TEST(MatchDeck, TwoMatchesOnOneProfileNeverDrawARecentLineIndex) {
    MemoryProfileStore store;
    std::vector<int> first;
    {
        HeadlessSession m(store, 11, "room10");
        m.step();
        for (int i = 0; i < 9; ++i) first.push_back(store.getInt("velun-question" + std::to_string(i)));
    }
    std::set<int> distinct(first.begin(), first.end());
    EXPECT_EQ(distinct.size(), 9u);
    EXPECT_FALSE(distinct.count(0));  // line 0 is a heading
    HeadlessSession m(store, 12, "room5");
    m.step();
    for (int i = 0; i < 5; ++i) {
        const int drawn = store.getInt("velun-question" + std::to_string(i));
        EXPECT_NE(drawn, 0);
        for (int k = 0; k < i; ++k) EXPECT_NE(drawn, store.getInt("velun-question" + std::to_string(k)));
        for (int k = i; k < 9; ++k) EXPECT_NE(drawn, first[k]) << "slot " << i << " took an index still held by key " << k;
    }
    for (int k = 5; k < 9; ++k) EXPECT_EQ(store.getInt("velun-question" + std::to_string(k)), first[k]);
    // The slots' lines are the drawn lines of their banks, with five fields each.
    for (const auto& line : qController::instance->qTexts) EXPECT_EQ(std::count(line.begin(), line.end(), '-'), 4) << line;
}

TEST(MatchDeck, ModifiersAreDealtByRoom) {
    for (int seed = 1; seed <= 4; ++seed) {
        MemoryProfileStore a, b;
        {
            HeadlessSession m(a, seed, "room5");
            m.step();
            Object* slots = qController::instance->qParent.get();
            ASSERT_EQ(slots->childCount(), 5u);
            EXPECT_EQ(slots->child(0)->tag, "Untagged");
            EXPECT_EQ(slots->child(1)->tag, "Untagged");
            EXPECT_EQ(slots->child(3)->tag, "Untagged");
            EXPECT_TRUE(slots->child(2)->tag == "shadow" || slots->child(2)->tag == "stick") << slots->child(2)->tag;
            EXPECT_TRUE(slots->child(4)->tag == "ghost" || slots->child(4)->tag == "opposite") << slots->child(4)->tag;
        }
        HeadlessSession m(b, seed, "room10");
        m.step();
        Object* slots = qController::instance->qParent.get();
        ASSERT_EQ(slots->childCount(), 9u);
        EXPECT_EQ(slots->child(0)->tag, "Untagged");
        std::multiset<std::string> tags;
        for (std::size_t i = 1; i < 9; ++i) tags.insert(slots->child(i)->tag);
        EXPECT_EQ(tags, (std::multiset<std::string>{"shadow", "ghost", "opposite", "bomb", "stick", "Untagged", "Untagged", "Untagged"}));
    }
}

TEST(MatchOpponents, WiseOpponentsAllStandOnTheCorrectAnswer) {
    MemoryProfileStore store;
    store.setInt("velun-aiPossibility", 100);
    HeadlessSession m(store, 5, "room10", -1);
    ASSERT_TRUE(m.stepUntil([] { return qController::instance->iQuestion == 1; }));
    for (auto& p : controller::instance->gAllPlayers)
        if (auto* ai = p->get<aiPlayers>()) {
            EXPECT_FALSE(ai->iAmRobot);
            ai->intelligence = 10;
        }
    ASSERT_TRUE(m.stepUntil([] { return qController::instance->canPlayersAnswerTheQuestion; }));
    ASSERT_TRUE(m.stepUntil([] { return !qController::instance->canPlayersAnswerTheQuestion; }));
    aController* board = aController::instance;
    int onRight = 0;
    for (std::size_t i = 0; i < board->answers.size(); ++i)
        for (auto& c : board->answersPlayersPositions[i]->children())
            if (c->tag == "aiPlayer") {
                EXPECT_EQ(board->answers[i]->tag, "true");
                ++onRight;
            }
    EXPECT_EQ(onRight, static_cast<int>(controller::instance->gAllPlayers.size()) - 1);
}

TEST(MatchOpponents, ALowThresholdMakesEveryOpponentARobotNamedAI) {
    MemoryProfileStore store;
    store.setInt("velun-aiPossibility", 10);
    HeadlessSession m(store, 6, "room10");
    ASSERT_TRUE(m.stepUntil([] { return qController::instance->iQuestion == 1; }));
    for (auto& p : controller::instance->gAllPlayers)
        if (auto* ai = p->get<aiPlayers>()) {
            EXPECT_TRUE(ai->iAmRobot);
            EXPECT_EQ(p->get<playersDetailes>()->nickName->text, "AI");
        }
}

TEST(MatchUser, TouchesOutsideTheWindowDoNothingAndTheUserWalksToATappedAnswer) {
    MemoryProfileStore store;
    HeadlessSession m(store, 7, "room5", -1);
    ASSERT_TRUE(m.stepUntil([] { return qController::instance->iQuestion == 1; }));
    Object* user = nullptr;
    for (auto& p : controller::instance->gAllPlayers)
        if (p->tag == "player") user = p.get();
    ASSERT_NE(user, nullptr);
    std::string error;
    ASSERT_TRUE(m.engine->automation().run("answer", {{"index", 0}}, error)) << error;
    m.step();
    EXPECT_FALSE(user->get<playersDetailes>()->iVoted);
    ASSERT_TRUE(m.stepUntil([] { return qController::instance->canPlayersAnswerTheQuestion; }));
    for (int i = 0; i < 60; ++i) m.step();
    ASSERT_TRUE(m.engine->automation().run("answer", {{"index", 2}}, error)) << error;
    m.step();
    auto* pd = user->get<playersDetailes>();
    EXPECT_TRUE(pd->iVoted);
    EXPECT_EQ(user->parent(), aController::instance->answersPlayersPositions[2].get());
    EXPECT_NEAR(pd->fDelayTemporary, 9.0, 0.1);  // about a second into the ten
    ASSERT_TRUE(m.stepUntil([&] { return (user->position() - pd->targetPosition).xy().length() < 0.31f; }, 10));
}

}  // namespace
}  // namespace velun::test
