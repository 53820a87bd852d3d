#include <gtest/gtest.h>

#include <cmath>

#include "app/HeadlessSession.h"
#include "match/playersParent.h"
#include "match/qController.h"
#include "players/CrownClown.h"
#include "players/playersDetailes.h"

namespace velun::test {
namespace {

TEST(SeatLayout, EachAvatarWalksToItsRanksPlaceWithinAJitter) {
    MemoryProfileStore store;
    HeadlessSession s(store, 9, "room5", -1);
    ASSERT_TRUE(s.stepUntil([] { return qController::instance->iQuestion == 1; }, 120));
    Object& parent = playersParent::instance->object();
    const std::size_t n = parent.childCount();
    const auto& layout = playersParent::instance->playersPositions_[n - 1].positions;
    for (std::size_t k = 0; k < n; ++k) {
        const Vec3 t = parent.child(k)->get<playersDetailes>()->targetPosition;
        EXPECT_LE(std::fabs(t.x - layout[k].x), 0.3f + 1e-4f) << k;
        EXPECT_LE(std::fabs(t.y - layout[k].y), 0.3f + 1e-4f) << k;
    }
}

// The labels stand on their seat's lines however the seat is jittered, neighbours' names on
// alternate lines; the crown keeps to the leader's head, not to the moved labels.
TEST(SeatLayout, LabelsStandOnTheirSeatsLinesAndTheCrownOnTheLeadersHead) {
    MemoryProfileStore store;
    HeadlessSession s(store, 10, "room10", -1);
    ASSERT_TRUE(s.stepUntil([] { return qController::instance->iQuestion == 1; }, 120));
    Object& parent = playersParent::instance->object();
    const std::size_t n = parent.childCount();
    ASSERT_GE(n, 6u);
    const auto& layout = playersParent::instance->playersPositions_[n - 1].positions;
    float largestShift = 0;
    for (std::size_t k = 0; k < n; ++k) {
        auto* pd = parent.child(k)->get<playersDetailes>();
        const float y = pd->targetPosition.y;
        // A seat with the row behind over its head has its name under the feet and its score on the
        // belly; above the heads, close neighbours' names take turns on the two lines.
        bool front = false, close = false;
        for (const Vec3& other : layout) {
            front = front || (other.y - layout[k].y > 0.5f && other.y - layout[k].y < 2.6f && std::fabs(other.x - layout[k].x) < 1.6f);
            close = close || (&other != &layout[k] && std::fabs(other.y - layout[k].y) <= 0.5f && std::fabs(other.x - layout[k].x) < 2.4f);
        }
        EXPECT_EQ(pd->nameOnUpperLine(), !front && close && k % 2 == 1) << k;
        const float nameAt = front ? pd->fFrontNameHeight : pd->fNameHeights[pd->nameOnUpperLine() ? 1 : 0];
        const float scoreAt = front ? pd->fFrontScoreHeight : pd->fScoreHeight;
        // Where the labels stand once the avatar has arrived, its breathing and its jitter included:
        // on the seat's own lines and column.
        const float breath = parent.child(k)->localScale.y;
        EXPECT_NEAR(y + pd->nickName->object().localPosition.y * breath, layout[k].y + nameAt, 1e-4f) << k;
        EXPECT_NEAR(y + pd->tScore->object().localPosition.y * breath, layout[k].y + scoreAt, 1e-4f) << k;
        EXPECT_NEAR(pd->tScore->object().position().x, layout[k].x, 0.05f) << k;
        largestShift = std::max(largestShift, std::fabs(pd->labelShift()));
    }
    EXPECT_GT(largestShift, 0.05f) << "no seat was jittered: the test shows nothing";

    // The first ranking gives the crown its leader; how long the leader keeps its seat before the next
    // question's walk depends on the questions drawn, so the crown is watched on whoever wears it while seated.
    ASSERT_TRUE(s.stepUntil([] { return qController::instance->iQuestion == 2; }, 120));
    const Vec3 offset = CrownClown::crown->offset;
    auto wearer = []() -> Object* {
        Object* score = CrownClown::crown->target.get();
        return score ? score->parent() : nullptr;
    };
    auto onTheHead = [&](const Object& leader) {
        const auto* pd = leader.get<playersDetailes>();
        const Vec3 c = CrownClown::crown->object().position();
        const Vec3 l = leader.position();
        // Across: its own column (the avatar leans a little); up: its head, not the moved label.
        return std::fabs(c.x - l.x - offset.x) < 0.06f &&
               std::fabs(c.y - (l.y + pd->fScoreHeight + offset.y)) < 0.02f;
    };
    bool shifted = false;
    float off = 0;
    EXPECT_TRUE(s.stepUntil([&] {
        Object* leader = wearer();
        if (!leader || leader->parent() != &parent || leader != parent.child(0)) return false;
        const auto* pd = leader->get<playersDetailes>();
        off = CrownClown::crown->object().position().y - leader->position().y - pd->fScoreHeight - offset.y;
        // A seat whose labels the jitter moved, so a crown on the labels would show.
        shifted = shifted || std::fabs(pd->labelShift()) > 0.05f;
        return std::fabs(pd->labelShift()) > 0.05f && onTheHead(*leader);
    }, 200)) << (shifted ? "the crown never settled on the seated leader's head: " + std::to_string(off) + " off"
                         : std::string("no leader sat in a jittered seat: the test shows nothing"));
}

}  // namespace
}  // namespace velun::test
