/*
 * Holds the catalogue of screens the tests run over, each entry pairing a name and a starting
 * scene with a script that drives a MenuSession there. Menu scripts wait for the menu, then
 * alternate taps with run calls so that one panel can settle before the next tap. Match scripts
 * step until a condition on the global controllers holds, then run on a little. The scripts assert
 * as they go, so a condition that is not met in time ends the script as a fatal failure, which the
 * calling test has to look for itself. The skill chosen at the end must be given to the session
 * before the script starts.
 */
#include "tests/screens/ScreenList.h"

#include "match/aController.h"
#include "match/controller.h"
#include "match/qController.h"
#include "platform/Object.h"
#include "players/aiPlayers.h"
#include "players/player.h"

namespace velun::test {
namespace {

// Polled between steps, so each link is tested before the next is followed: the controller or its
// text may not exist yet.
bool matchOver() {
    return controller::instance && controller::instance->uiGetCoinsAndGoBackToMenuText &&
           controller::instance->uiGetCoinsAndGoBackToMenuText->activeSelf();
}
bool answering() { return qController::instance && qController::instance->canPlayersAnswerTheQuestion; }

// A match whose first question carries a modifier, seen when its answers are open.
std::function<void(MenuSession&)> modified(const std::string& tag) {
    // Captures the tag by value, since the returned script outlives this call: it is stored in the
    // list and run much later.
    return [tag](MenuSession& m) {
        // One step comes first because the next line relies on the question object being there.
        // The tag is then set before the wait, so it is in place when the answers open.
        m.session.step();
        qController::instance->qParent->child(0)->tag = tag;
        ASSERT_TRUE(m.stepUntil(answering, 120));
        m.run(0.5);
    };
}

}  // namespace

// The list is built on the first call and kept until the program ends, so references to it stay
// valid. Names serve as test name suffixes, so each must be unique and hold just letters, digits
// or underscores.
const std::vector<Screen>& screens() {
    static const std::vector<Screen> all{
        {"menu", "menu", [](MenuSession& m) { m.waitForMenu(); }},
        {"settings", "menu", [](MenuSession& m) { m.waitForMenu(); m.tap("ui/settings/gear"); m.run(1); }},
        {"tutorial", "menu", [](MenuSession& m) {
             m.waitForMenu(); m.tap("ui/settings/gear"); m.run(1); m.tap("ui/settings/tutorial"); m.run(1.5); }},
        {"shop", "menu", [](MenuSession& m) { m.waitForMenu(); m.tap("ui/skinShop/right"); m.run(1); }},
        {"keyboard", "menu", [](MenuSession& m) { m.waitForMenu(); m.tap("ui/skinShop/editName"); m.run(1); }},
        // The name shows over the sky as it is typed.
        {"typing", "menu", [](MenuSession& m) {
             m.waitForMenu(); m.tap("ui/skinShop/editName"); m.run(1);
             m.tap("ui/keyboard/sheet/alphabet/key"); m.tap("ui/keyboard/sheet/alphabet/key"); m.run(0.5); }},
        // The wheel stopped: its title says what was won, its numbers stand upright.
        {"rouletteWon", "menu", [](MenuSession& m) {
             m.waitForMenu(); m.run(2); m.tap("ui/freeCoins/roulette"); m.run(1.5); m.tap("ui/roulette/wheel");
             m.run(5.5); }},
        // A card chosen: the others have turned over too.
        {"dailyTurned", "menu", [](MenuSession& m) {
             m.waitForMenu(); m.run(2); m.tap("ui/freeCoins/daily"); m.run(1.5); m.tap("ui/dailyCards/cart1");
             m.run(1.8); }},
        {"toast", "menu", [](MenuSession& m) { m.waitForMenu(); m.tap("ui/rooms/roomProMax/roomProMax"); m.run(0.6); }},
        {"daily", "menu", [](MenuSession& m) { m.waitForMenu(); m.run(2); m.tap("ui/freeCoins/daily"); m.run(1.5); }},
        {"roulette", "menu", [](MenuSession& m) { m.waitForMenu(); m.run(2); m.tap("ui/freeCoins/roulette"); m.run(1.5); }},
        {"advert", "menu", [](MenuSession& m) { m.waitForMenu(); }, true},
        {"lobby", "room10", [](MenuSession& m) { ASSERT_TRUE(m.stepUntil([] { return player::instance; }, 60)); m.run(2.5); }},
        {"question", "room10", [](MenuSession& m) { ASSERT_TRUE(m.stepUntil(answering, 120)); m.run(0.5); }},
        {"shadow", "room10", modified("shadow")},
        {"ghost", "room10", modified("ghost")},
        {"opposite", "room10", modified("opposite")},
        {"bomb", "room10", modified("bomb")},
        {"stick", "room10", modified("stick")},
        {"podium", "room5", [](MenuSession& m) { ASSERT_TRUE(m.stepUntil(matchOver, 400)); m.run(1); }},
        {"prize", "room5", [](MenuSession& m) {
             // The object is looked up afresh on every poll, and a null result counts as not yet
             // lit.
             ASSERT_TRUE(m.stepUntil([&] { Object* l = m.find("light0"); return l && l->activeSelf(); }, 400));
             m.run(0.5); }},
        {"elimination", "room10", [](MenuSession& m) {
             // Ends as soon as the user's player is gone or the session has finished, with no
             // further run, unlike eliminationResult.
             ASSERT_TRUE(m.stepUntil([&] { return !player::instance || m.session.finished(); }, 400)); }},
        // The eliminated user's result, once the way back is offered.
        {"eliminationResult", "room10", [](MenuSession& m) { ASSERT_TRUE(m.stepUntil(matchOver, 400)); m.run(1); }},
        // Every opponent sure and wise: they all stand on the right answer, in two rows.
        {"crowded", "room10", [](MenuSession& m) {
             ASSERT_TRUE(m.stepUntil([] { return qController::instance->iQuestion == 1; }, 120));
             // Set once question index 1 is reached; entries without an aiPlayers component, such
             // as a human player, are passed over.
             for (auto& p : controller::instance->gAllPlayers)
                 if (auto* ai = p->get<aiPlayers>()) ai->intelligence = 10;
             // One position node with six children is enough: a split of 5 and 4 keeps waiting, 6
             // and 3 stops. Null nodes are skipped.
             ASSERT_TRUE(m.stepUntil([] {
                 if (!answering()) return false;
                 for (auto& node : aController::instance->answersPlayersPositions)
                     if (node && node->childCount() >= 6) return true;
                 return false;
             }, 60));
             m.run(2); }},
    };
    return all;
}

// Matched by name, so renaming one of these entries in the list silently drops it to -1, the value
// every other screen gets.
double skillFor(const Screen& screen) {
    return screen.name == "elimination" || screen.name == "eliminationResult" ? 0.0 : screen.name == "podium" || screen.name == "prize" ? 1.0 : -1;
}

}  // namespace velun::test
