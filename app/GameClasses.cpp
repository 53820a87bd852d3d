#include "app/GameClasses.h"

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
#include "players/CrownClown.h"
#include "players/aiPlayers.h"
#include "players/aiPlayersDisconnector.h"
#include "players/aiPlayersQghost.h"
#include "players/autoPlayer.h"
#include "players/player.h"
#include "players/playersAnimTrz.h"
#include "players/playersCorneas.h"
#include "players/playersDetailes.h"
#include "players/playersStress.h"
#include "players/qBomb.h"
#include "players/sms.h"
#include "players/txt3DpointsCoins.h"

namespace velun {
namespace {

void registerMatch(ClassRegistry& r) {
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
        .op("aiPositionator", &controller::aiPositionator)
        .op("TimesUp", &controller::TimesUp)
        .op("DingDingDing", &controller::DingDingDing)
        .op("BtnQuitGame", &controller::BtnQuitGame)
        .op("BtnQuitGameOk", &controller::BtnQuitGameOk)
        .op("BtnQuitGameOkBackToNormal", &controller::BtnQuitGameOkBackToNormal)
        .op("BtnGetCoinsAndGoBackToMenuText", &controller::BtnGetCoinsAndGoBackToMenuText);
    r.add<RoomReadyTimer>("RoomReadyTimer")
        .instance(&RoomReadyTimer::instance)
        .field("anim", &RoomReadyTimer::anim)
        .field("tTimer", &RoomReadyTimer::tTimer)
        .op("TimerStart", &RoomReadyTimer::TimerStart)
        .op("TimerStop", &RoomReadyTimer::TimerStop)
        .op("TimerReset", &RoomReadyTimer::TimerReset)
        .op("TimerCounting", &RoomReadyTimer::TimerCounting)
        .op("DestroySelf", &RoomReadyTimer::DestroySelf);
    r.add<animTrzCameraUi>("animTrzCameraUi")
        .instance(&animTrzCameraUi::instance)
        .field("anim", &animTrzCameraUi::anim)
        .field("tCamera", &animTrzCameraUi::tCamera)
        .field("tUi", &animTrzCameraUi::tUi)
        .op("GoOn", &animTrzCameraUi::GoOn)
        .op("DeActiveSelf", &animTrzCameraUi::DeActiveSelf);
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
        .field("fSpeed", &qShadow::fSpeed)
        .op("qShadowOfff", &qShadow::qShadowOfff);
    r.add<qGhost>("qGhost").instance(&qGhost::instance);
    r.add<playersParent>("playersParent")
        .instance(&playersParent::instance)
        .field("playersPositions", &playersParent::playersPositions_)
        .field("playersPositionsWin", &playersParent::playersPositionsWin);
}

void registerPlayers(ClassRegistry& r) {
    r.add<playersDetailes>("playersDetailes")
        .field("nickName", &playersDetailes::nickName)
        .field("tScore", &playersDetailes::tScore)
        .field("animBreath", &playersDetailes::animBreath)
        .field("iCorneasLR", &playersDetailes::iCorneasLR)
        .field("iCorneasLeft", &playersDetailes::iCorneasLeft)
        .field("iCorneasRight", &playersDetailes::iCorneasRight)
        .field("txt3DpointsCoins", &playersDetailes::txt3DpointsCoins)
        .field("playerMouth", &playersDetailes::playerMouth)
        .field("fNameHeights", &playersDetailes::fNameHeights)
        .field("fScoreHeight", &playersDetailes::fScoreHeight)
        .field("fFrontScoreHeight", &playersDetailes::fFrontScoreHeight)
        .field("fFrontNameHeight", &playersDetailes::fFrontNameHeight)
        .field("fAnswerScoreBelow", &playersDetailes::fAnswerScoreBelow)
        .field("fAnswerScoreBelly", &playersDetailes::fAnswerScoreBelly)
        .field("fMinFontSize", &playersDetailes::fMinFontSize)
        .field("namePlate", &playersDetailes::namePlate)
        .field("scorePlate", &playersDetailes::scorePlate)
        .field("fPlateCharWidth", &playersDetailes::fPlateCharWidth)
        .field("fPlatePadding", &playersDetailes::fPlatePadding)
        .field("coinsOffset", &playersDetailes::coinsOffset)
        .op("iCorneasEyebrowsOff", &playersDetailes::iCorneasEyebrowsOff);
    r.add<txt3DpointsCoins>("txt3DpointsCoins")
        .field("anim", &txt3DpointsCoins::anim)
        .field("txt3D", &txt3DpointsCoins::txt3D)
        .field("cPointPositive", &txt3DpointsCoins::cPointPositive)
        .field("cPointNegative", &txt3DpointsCoins::cPointNegative)
        .field("cCoin", &txt3DpointsCoins::cCoin)
        .field("plate", &txt3DpointsCoins::plate)
        .field("fPlateCharWidth", &txt3DpointsCoins::fPlateCharWidth)
        .field("fPlatePadding", &txt3DpointsCoins::fPlatePadding);
    r.add<player>("player")
        .instance(&player::instance)
        .field("animBreath", &player::animBreath)
        .field("animTrz", &player::animTrz)
        .field("speed", &player::speed)
        .field("queStick", &player::queStick)
        .field("queBomb", &player::queBomb)
        .field("queBombBody", &player::queBombBody)
        .field("iWalk", &player::iWalk)
        .op("walking", &player::walking);
    r.add<aiPlayers>("aiPlayers")
        .field("animBreath", &aiPlayers::animBreath)
        .field("animTrz", &aiPlayers::animTrz)
        .field("speed", &aiPlayers::speed)
        .field("BoyGirlsss", &aiPlayers::boyGirlsss)
        .field("queStick", &aiPlayers::queStick)
        .field("queBomb", &aiPlayers::queBomb)
        .field("queBombBody", &aiPlayers::queBombBody)
        .field("namePoolsFile", &aiPlayers::namePoolsFile)
        .op("SendAnswerToController", &aiPlayers::SendAnswerToController)
        .op("walking", &aiPlayers::walking);
    r.add<playersAnimTrz>("playersAnimTrz")
        .field("gParent", &playersAnimTrz::gParent)
        .field("gParentShadow", &playersAnimTrz::gParentShadow)
        .field("itsPlayer", &playersAnimTrz::itsPlayer)
        .field("aiWalk", &playersAnimTrz::aiWalk)
        .field("aiWalkType", &playersAnimTrz::aiWalkType)
        .op("walking", &playersAnimTrz::walking);
    r.add<aiPlayersDisconnector>("aiPlayersDisconnector")
        .field("spriteRendereres", &aiPlayersDisconnector::spriteRendereres)
        .field("textMeshes", &aiPlayersDisconnector::textMeshes)
        .field("colorFadeOut", &aiPlayersDisconnector::colorFadeOut)
        .field("speed", &aiPlayersDisconnector::speed)
        .field("bubble", &aiPlayersDisconnector::bubble)
        .op("iSayHello", &aiPlayersDisconnector::iSayHello)
        .op("leavingTheRoomStart", &aiPlayersDisconnector::leavingTheRoomStart);
    r.add<aiPlayersQghost>("aiPlayersQghost").field("gQueGhost", &aiPlayersQghost::gQueGhost);
    r.add<qBomb>("qBomb").op("DeActiveSelf", &qBomb::DeActiveSelf);
    r.add<playersCorneas>("playersCorneas")
        .field("corneasMovement", &playersCorneas::corneasMovement)
        .field("corneasMovementLerp", &playersCorneas::corneasMovementLerp)
        .field("fSpeed", &playersCorneas::fSpeed)
        .field("iCornea", &playersCorneas::iCornea)
        .op("corneasBlinkMovement", &playersCorneas::corneasBlinkMovement);
    r.add<playersStress>("playersStress").field("animBreath", &playersStress::animBreath).op("stressOn", &playersStress::stressOn);
    r.add<sms>("sms")
        .field("message", &sms::message)
        .field("messages", &sms::messages)
        .field("gPlayer", &sms::gPlayer)
        .field("gPlayerOffset", &sms::gPlayerOffset)
        .field("srColor", &sms::srColor)
        .field("rotation", &sms::rotation)
        .field("speed", &sms::speed);
    r.add<CrownClown>("CrownClown")
        .field("imCrown", &CrownClown::imCrown)
        .field("imClown", &CrownClown::imClown)
        .field("offset", &CrownClown::offset)
        .field("colorTargets", &CrownClown::colorTargets)
        .field("speed", &CrownClown::speed);
    r.add<autoPlayer>("autoPlayer").field("skill", &autoPlayer::skill);
}

// The headless runner's view into a match: choose an answer, and the players and deck in dumps.
void registerAutomation(Automation& a) {
    a.addAction("answer", {"index"}, [](const Json& line, std::string& error) {
        aController* board = aController::instance;
        if (!board) return error = "there is no answer board", false;
        if (!line.contains("index") || !line["index"].is_number_integer()) return error = "\"index\" is required", false;
        const int k = line["index"].get<int>();
        if (k < 0 || k >= static_cast<int>(board->answers.size()) || !board->answers[k])
            return error = "the board has no answer " + std::to_string(k), false;
        Engine& e = board->engine();
        const Vec2 at = e.view().worldToScreen(board->answers[k]->position());
        e.queuePointer({PointerEvent::Type::Down, at.x, at.y});
        e.queuePointer({PointerEvent::Type::Up, at.x, at.y});
        return true;
    });
    a.addDumper("players", [] {
        Json out = Json::array();
        if (!playersParent::instance) return out;
        for (auto& child : playersParent::instance->object().children()) {
            auto* pd = child->get<playersDetailes>();
            Json p = {{"name", child->name}, {"tag", child->tag}};
            if (pd) {
                p["nick"] = pd->nickName ? pd->nickName->text : "";
                p["iScore"] = pd->iScore;
                p["fDelay"] = pd->fDelay;
                p["fDelayTemporary"] = pd->fDelayTemporary;
            }
            if (auto* ai = child->get<aiPlayers>()) {
                p["intelligence"] = ai->intelligence;
                p["iAmRobot"] = ai->iAmRobot;
            }
            out.push_back(p);
        }
        return out;
    });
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
        if (aController* board = aController::instance)
            for (auto& node : board->answersPlayersPositions) standing.push_back(node ? node->childCount() : 0);
        out["standing"] = standing;
        return out;
    });
}

}  // namespace

void registerGameClasses(ClassRegistry& registry, Automation& automation) {
    registerStageClasses(registry);
    registerMatch(registry);
    registerPlayers(registry);
    registerMenuClasses(registry);
    registerShopClasses(registry);
    registerFreeCoinClasses(registry);
    registerFreeCoinPanelClasses(registry);
    registerAdClasses(registry);
    registerAutomation(automation);
}

}  // namespace velun
