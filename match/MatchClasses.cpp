/*
 * Registers the match scene's classes under text names and gives the automation one action and two
 * dumpers for looking into a running match. registerMatchClasses adds each class with its fields,
 * its callable operations and, where it has one, the address of its static instance pointer, then
 * hands the Automation object to registerAutomation. The action and the dumpers read those
 * instance pointers only when they run, so they can be registered before a match exists and have
 * to cope with null.
 */
#include "match/MatchClasses.h"

#include "match/RoomReadyTimer.h"
#include "match/aController.h"
#include "match/animTrzCameraUi.h"
#include "match/answers.h"
#include "match/controller.h"
#include "match/playersParent.h"
#include "match/qController.h"
#include "match/qGhost.h"
#include "match/qShadow.h"
#include "match/questions.h"
#include "match/remover.h"
#include "match/swController.h"
#include "platform/Automation.h"
#include "platform/ClassRegistry.h"
#include "platform/Engine.h"
#include "players/aiPlayers.h"
#include "players/playersDetailes.h"

namespace velun {
namespace {

// The headless runner's view into a match: choose an answer, and the players and deck in dumps.
void registerAutomation(Automation& a) {
    // Plays a tap instead of calling the board, so the choice takes the same pointer route as a
    // finger. True means that the tap was queued, not that the answer was accepted.
    a.addAction("answer", {"index"}, [](const Json& line, std::string& error) {
        aController* board = aController::instance;
        // The comma operator sets the error text first and then returns false; the refusals below
        // work the same way.
        if (!board) return error = "there is no answer board", false;
        if (!line.contains("index") || !line["index"].is_number_integer()) return error = "\"index\" is required", false;
        // With four answers, 0 to 3 can be chosen. A negative index, one past the end and an empty
        // place on the board share one error.
        const int k = line["index"].get<int>();
        if (k < 0 || k >= static_cast<int>(board->answers.size()) || !board->answers[k])
            return error = "the board has no answer " + std::to_string(k), false;
        Engine& e = board->engine();
        // Answers are placed in world units while pointer events take screen ones, so the position
        // goes through the current view.
        const Vec2 at = e.view().worldToScreen(board->answers[k]->position());
        e.queuePointer({PointerEvent::Type::Down, at.x, at.y});
        e.queuePointer({PointerEvent::Type::Up, at.x, at.y});
        return true;
    });
    // One entry for each child of playersParent, in child order; without a playersParent the dump
    // is an empty array.
    a.addDumper("players", [] {
        Json out = Json::array();
        if (!playersParent::instance) return out;
        for (auto& child : playersParent::instance->object().children()) {
            auto* pd = child->get<playersDetailes>();
            Json p = {{"name", child->name}, {"tag", child->tag}};
            // A child without playersDetailes still appears with its name and tag, only without
            // these keys, so a reader of the dump must not expect them in every entry.
            if (pd) {
                p["nick"] = pd->nickName ? pd->nickName->text : "";
                p["iScore"] = pd->iScore;
                p["fDelay"] = pd->fDelay;
                p["fDelayTemporary"] = pd->fDelayTemporary;
            }
            // These two keys appear only for a child that carries aiPlayers.
            if (auto* ai = child->get<aiPlayers>()) {
                p["intelligence"] = ai->intelligence;
                p["iAmRobot"] = ai->iAmRobot;
            }
            out.push_back(p);
        }
        return out;
    });
    // Without a qController the result is an empty object. With one, each key is present, even
    // when its array has nothing in it.
    a.addDumper("deck", [] {
        Json out = Json::object();
        if (!qController::instance) return out;
        out["qTexts"] = qController::instance->qTexts;
        Json tags = Json::array();
        if (Object* parent = qController::instance->qParent.get())
            for (auto& slot : parent->children()) tags.push_back(slot->tag);
        out["tags"] = tags;
        out["iQuestion"] = qController::instance->iQuestion;
        // How many stand on each answer, in board order.
        Json standing = Json::array();
        // A null node counts as 0 instead of being skipped, which keeps the indexes in step with
        // the board: nodes with two children, null and one child give [2, 0, 1].
        if (aController* board = aController::instance)
            for (auto& node : board->answersPlayersPositions) standing.push_back(node ? node->childCount() : 0);
        out["standing"] = standing;
        return out;
    });
}

}  // namespace

void registerMatchClasses(ClassRegistry& r, Automation& automation) {
    // The registry gets the address of the instance pointer, not its present value, because the
    // pointer may still be null now and change later. The compiler does not tie the strings to the
    // members, so a misspelt one still builds.
    r.add<controller>("controller")
        .instance(&controller::instance)
        .field("plyr", &controller::plyr)
        .field("aiPlyr", &controller::aiPlyr)
        .field("colorTarget", &controller::colorTarget)
        .field("colorTags", &controller::colorTags)
        .field("colorDefault", &controller::colorDefault)
        .field("uiQuitGame", &controller::uiQuitGame)
        .field("uiQuitGameOk", &controller::uiQuitGameOk)
        .field("uiGetCoinsAndGoBackToMenuText", &controller::uiGetCoinsAndGoBackToMenuText)
        .field("uiTimesUp", &controller::uiTimesUp)
        .op("TimesUp", &controller::TimesUp)
        .op("DingDingDing", &controller::DingDingDing)
        .op("BtnQuitGame", &controller::BtnQuitGame)
        .op("BtnQuitGameOk", &controller::BtnQuitGameOk)
        .op("BtnGetCoinsAndGoBackToMenuText", &controller::BtnGetCoinsAndGoBackToMenuText);
    r.add<RoomReadyTimer>("RoomReadyTimer")
        .instance(&RoomReadyTimer::instance)
        .field("anim", &RoomReadyTimer::anim)
        .field("tTimer", &RoomReadyTimer::tTimer)
        .op("TimerCounting", &RoomReadyTimer::TimerCounting)
        .op("DestroySelf", &RoomReadyTimer::DestroySelf);
    r.add<animTrzCameraUi>("animTrzCameraUi")
        .instance(&animTrzCameraUi::instance)
        .field("anim", &animTrzCameraUi::anim)
        .field("tCamera", &animTrzCameraUi::tCamera)
        .field("tUi", &animTrzCameraUi::tUi)
        .op("DeActiveSelf", &animTrzCameraUi::DeActiveSelf);
    // qTexts and iQuestion are not registered as fields; the deck dump reads them straight from
    // the instance.
    r.add<qController>("qController")
        .instance(&qController::instance)
        .field("qCategory", &qController::qCategory)
        .field("qParent", &qController::qParent)
        .field("qObjects", &qController::qObjects)
        .field("qPanel", &qController::qPanel)
        .field("qTags", &qController::qTags)
        .field("qTagsPersian", &qController::qTagsPersian)
        .field("qTagsCaptions", &qController::qTagsCaptions)
        .op("Loading", &qController::Loading);
    // This class and answers are registered without an instance pointer, so they have only fields
    // and operations here.
    r.add<questions>("questions")
        .field("tittle", &questions::tittle)
        .field("slider", &questions::slider)
        .op("TimesUp", &questions::TimesUp)
        .op("DeActiveSelf", &questions::DeActiveSelf);
    r.add<aController>("aController")
        .instance(&aController::instance)
        .field("answersParent", &aController::answersParent)
        .field("answerPositions", &aController::answerPositions);
    r.add<answers>("answers")
        .field("cPanels", &answers::cPanels)
        .field("tTittleText", &answers::tTittleText)
        .field("cTittles", &answers::cTittles)
        .field("cNumberPositions", &answers::cNumberPositions)
        .field("fSpeed", &answers::fSpeed)
        .op("modeFadeIn", &answers::modeFadeIn)
        .op("modeTrue", &answers::modeTrue)
        .op("modeFalse", &answers::modeFalse)
        .op("modeFadeOut", &answers::modeFadeOut);
    r.add<swController>("swController")
        .instance(&swController::instance)
        .field("background", &swController::background)
        .field("lights", &swController::lights)
        .field("tPodium", &swController::tPodium);
    r.add<remover>("remover")
        .instance(&remover::instance)
        .field("removerBackground", &remover::removerBackground)
        .field("removerLight", &remover::removerLight);
    r.add<qShadow>("qShadow")
        .instance(&qShadow::instance)
        .field("v3Offset", &qShadow::v3Offset)
        .field("fSpeed", &qShadow::fSpeed);
    r.add<qGhost>("qGhost").instance(&qGhost::instance);
    // The registered name playersPositions has no trailing underscore, unlike the member it is
    // bound to.
    r.add<playersParent>("playersParent")
        .instance(&playersParent::instance)
        .field("playersPositions", &playersParent::playersPositions_)
        .field("playersPositionsWin", &playersParent::playersPositionsWin);
    // Its place after the classes is not a requirement: the lambdas capture nothing and look up
    // their objects at each call.
    registerAutomation(automation);
}

}  // namespace velun
