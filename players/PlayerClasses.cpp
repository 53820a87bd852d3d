/*
 * Tells a ClassRegistry the names, data members and callable methods of the avatar components, so
 * that they can be reached by string. Each chain starts with add; field then pairs a key with a
 * pointer to member, and op pairs a key with a method. References that a class finds for itself in
 * awake or onEnable, such as pd, skinHat or the crown's sr, get no key. The keys stand apart from
 * the C++ names: renaming a member leaves its key as it was, and a new member stays out of the
 * registry until it gets a line here.
 */
#include "players/PlayerClasses.h"

#include "platform/ClassRegistry.h"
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

void registerPlayerClasses(ClassRegistry& r) {
    // tScoreNickName has no key because setUp takes it from the labels' own scales. fNameHeights
    // needs two entries, the lower line first and the upper second; with fewer, placeLabels falls
    // back to 1.78. The txt3DpointsCoins key here is the template object that floatingText copies,
    // not the component registered next.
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
        .field("coinsOffset", &playersDetailes::coinsOffset);
    // iPoint and iCoin have no key: floatingText writes them on each fresh copy before it
    // activates that copy.
    r.add<txt3DpointsCoins>("txt3DpointsCoins")
        .field("anim", &txt3DpointsCoins::anim)
        .field("txt3D", &txt3DpointsCoins::txt3D)
        .field("cPointPositive", &txt3DpointsCoins::cPointPositive)
        .field("cPointNegative", &txt3DpointsCoins::cPointNegative)
        .field("cCoin", &txt3DpointsCoins::cCoin)
        .field("plate", &txt3DpointsCoins::plate)
        .field("fPlateCharWidth", &txt3DpointsCoins::fPlateCharWidth)
        .field("fPlatePadding", &txt3DpointsCoins::fPlatePadding);
    // The registry gets the address of the static pointer here, since player::awake does not set
    // it.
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
    // The key BoyGirlsss differs from the member in its first letter, and loadNamePools looks up
    // the same spelling in the name file. intelligence has no key, so it begins at its default of
    // 5 and awake may change it.
    r.add<aiPlayers>("aiPlayers")
        .field("animBreath", &aiPlayers::animBreath)
        .field("animTrz", &aiPlayers::animTrz)
        .field("speed", &aiPlayers::speed)
        .field("BoyGirlsss", &aiPlayers::boyGirlsss)
        .field("queStick", &aiPlayers::queStick)
        .field("queBomb", &aiPlayers::queBomb)
        .field("queBombBody", &aiPlayers::queBombBody)
        .field("namePoolsFile", &aiPlayers::namePoolsFile)
        .op("walking", &aiPlayers::walking);
    // For an opponent aiWalk and aiWalkType are only starting values: WalkingDetailes overwrites
    // both, and answernator sets aiWalk again whenever it finds this component.
    r.add<playersAnimTrz>("playersAnimTrz")
        .field("gParent", &playersAnimTrz::gParent)
        .field("gParentShadow", &playersAnimTrz::gParentShadow)
        .field("itsPlayer", &playersAnimTrz::itsPlayer)
        .field("aiWalk", &playersAnimTrz::aiWalk)
        .field("aiWalkType", &playersAnimTrz::aiWalkType)
        .op("walking", &playersAnimTrz::walking);
    // skinsHatShadowPants has no key because onEnable clears it and rebuilds it from the
    // opponent's skin.
    r.add<aiPlayersDisconnector>("aiPlayersDisconnector")
        .field("spriteRendereres", &aiPlayersDisconnector::spriteRendereres)
        .field("textMeshes", &aiPlayersDisconnector::textMeshes)
        .field("colorFadeOut", &aiPlayersDisconnector::colorFadeOut)
        .field("speed", &aiPlayersDisconnector::speed)
        .field("bubble", &aiPlayersDisconnector::bubble);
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
    // The order of colorTargets matters: entry 0 is the colour without a target, entry 1 the
    // colour with one, and with fewer than two the colour does not change. speed drives both the
    // movement and the fade.
    r.add<CrownClown>("CrownClown")
        .field("imCrown", &CrownClown::imCrown)
        .field("imClown", &CrownClown::imClown)
        .field("offset", &CrownClown::offset)
        .field("colorTargets", &CrownClown::colorTargets)
        .field("speed", &CrownClown::speed);
    // skill is also set in code, when player::awake adds this component for the autoplay setting.
    r.add<autoPlayer>("autoPlayer").field("skill", &autoPlayer::skill);
}

}  // namespace velun
