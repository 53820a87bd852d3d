#include <gtest/gtest.h>

#include "match/QuestionDraw.h"
#include "match/aController.h"
#include "match/playersParent.h"
#include "match/swController.h"
#include "platform/Random.h"
#include "players/sms.h"
#include "stage/camera.h"

namespace velun {
namespace {

TEST(MatchPieces, TheSpeedKeyKeepsTheFirstSixCharactersOfTheNumbersText) {
    const struct {
        float delay;
        float key;
    } cases[] = {{12.5f, 12.5f}, {9.876543f, 9.8765f}, {12.34567f, 12.345f}, {12.34f, 12.34f}, {0.5f, 0.5f},
                 {37.25f, 37.25f},
                 // Whole numbers are cut, never padded: one who never answered keeps its 1, and a tap
                 // counted at the window's opening (10 s left) stays 11.
                 {1.0f, 1.0f}, {11.0f, 11.0f}, {91.0f, 91.0f}};
    for (auto c : cases) EXPECT_FLOAT_EQ(speedKey(c.delay), c.key) << c.delay;
    // Never answering ranks after any answer at equal points; a later stamp never outranks an earlier one.
    EXPECT_LT(speedKey(1.0f), speedKey(1.25f));
    EXPECT_LT(speedKey(12.5f), speedKey(12.505f));
    EXPECT_LT(speedKey(10.99f), speedKey(11.0f));
    EXPECT_EQ(decimalText(12.5f), "12.5");
    EXPECT_EQ(decimalText(1.0f), "1");
}

TEST(MatchPieces, SeatsHoldEveryAvatarThereEvenBeyondTheRoomsLayouts) {
    const std::vector<playersPositions> layouts{{{{0, 2, 0}}}, {{{1, 2, 0}, {-1, 2, 0}}}};
    const std::vector<Vec3> win{{0, 5, 0}, {1, 5, 0}, {2, 5, 0}};
    EXPECT_EQ(seatPlace(layouts, win, 2, 1).x, -1);
    // More avatars than layouts: the podium's places, then further down, never nobody.
    EXPECT_EQ(seatPlace(layouts, win, 3, 2).x, 2);
    const Vec3 extra = seatPlace(layouts, win, 4, 3);
    EXPECT_LT(extra.y, 5);
}

TEST(MatchPieces, AnswersAppearByWhereTheyStandReadRightToLeft) {
    // Board order 0..3 placed at bottom-left, top-left, bottom-right, top-right.
    const std::vector<Vec3> placed{{-2.7f, -6.3f, 0}, {-2.7f, -1.55f, 0}, {2.7f, -6.3f, 0}, {2.7f, -1.55f, 0}};
    EXPECT_EQ(revealOrder(placed), (std::vector<int>{3, 1, 2, 0}));
}

TEST(MatchPieces, TheHitTestTakesTheFirstPanelInBoardOrderAndIsStrict) {
    const Quat tilt = Quat::aboutZ(3);
    const std::vector<AnswerArea> areas{{Mat4::trs({0, 0, 12}, {}, {1, 1, 1}), {4, 2}},
                                        {Mat4::trs({3, 0, 12}, {}, {1, 1, 1}), {4, 2}},
                                        {Mat4::trs({10, 10, 12}, tilt, {1, 1, 1}), {2, 2}},
                                        {Mat4::trs({20, 20, 12}, {}, {0, 0, 1}), {4, 4}}};
    EXPECT_EQ(answerUnder(areas, {1.5f, 0}), 0);     // inside both: the first wins
    EXPECT_EQ(answerUnder(areas, {4.5f, 0.9f}), 1);  // near a corner, far outside any inner circle
    EXPECT_EQ(answerUnder(areas, {5.0f, 0}), -1);    // exactly on the edge: outside
    EXPECT_EQ(answerUnder(areas, {11.03f, 9.08f}), 2);  // past the upright corner, inside the tilted one
    EXPECT_EQ(answerUnder(areas, {20, 20}), -1);    // shrunk to nothing
    EXPECT_EQ(answerUnder(areas, {30, 30}), -1);
}

TEST(MatchPieces, QuestionDrawRejectsHeldIndicesAndGivesUpAfter999) {
    Random r(3);
    int calls = 0;
    EXPECT_EQ(drawQuestionIndex(2, r, [&](int c) { return ++calls, c == 0; }), 1);
    calls = 0;
    EXPECT_EQ(drawQuestionIndex(2, r, [&](int) { return ++calls, true; }), -1);
    EXPECT_EQ(calls, 999);
    EXPECT_EQ(drawQuestionIndex(0, r, [](int) { return false; }), -1);
}

TEST(MatchPieces, AQuestionsFullStopsBreakItsLines) {
    EXPECT_EQ(questionTitle("one.two.three"), "one\ntwo\nthree\n");
    EXPECT_EQ(questionTitle("no stops here"), "no stops here");
}

TEST(MatchPieces, TheCameraKeepsTheDesignAreaVisible) {
    EXPECT_FLOAT_EQ(fittedCameraSize(10, 16, 16.0f / 9.0f), 8);
    EXPECT_FLOAT_EQ(fittedCameraSize(10, 16, 0.5f), 10);
    EXPECT_FLOAT_EQ(fittedCameraSize(10, 16, 0.625f), 8);
}

// A chat bubble types its message out one whole character at a time; a broken byte is a step of
// its own and never swallows the letter after it.
TEST(MatchPieces, ChatMessagesAreTypedOutByWholeCharacters) {
    struct Case {
        std::string text;
        std::vector<std::string> steps;
    };
    const Case cases[] = {
        {"", {}},
        {"سلام", {"س", "ل", "ا", "م"}},
        {"a\xF0\x9F\x98\x80" "b", {"a", "\xF0\x9F\x98\x80", "b"}},
        {"\xD8" "AB", {"\xD8", "A", "B"}},
        {"\xE2\x82" "A", {"\xE2\x82", "A"}},
        {"A\xF0\x9F", {"A", "\xF0\x9F"}},
    };
    for (const Case& c : cases) EXPECT_EQ(utf8Characters(c.text), c.steps) << c.text;
}

}  // namespace
}  // namespace velun
