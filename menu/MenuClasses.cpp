/*
 * Binds the menu's component classes to a ClassRegistry by name. Each chain starts with a class
 * name and attaches strings to pointers to its fields and to the methods offered as operations.
 * Some chains also hand over the class's static instance pointer; the others leave it out, either
 * because many objects share the class or because the class manages that pointer itself. The
 * chains are independent of each other, and the same member name may appear in several.
 */
#include "menu/MenuClasses.h"

#include "menu/animDots.h"
#include "menu/keyboard.h"
#include "menu/menuController.h"
#include "menu/menuPlayer.h"
#include "menu/rooms.h"
#include "menu/roomsController.h"
#include "menu/skinShop.h"
#include "menu/tController.h"
#include "menu/uiBtnsSetting.h"
#include "menu/uiDetailes.h"
#include "platform/ClassRegistry.h"

namespace velun {

// The compiler checks the member pointers but not the strings beside them. Renaming a method such
// as rooms::BtnsDown forces a change to the pointer, while the text "BtnsDown" stays as it was, so
// whatever refers to the member by name keeps working only as long as the string is kept. A new
// field or handler has no name here until a line is added to its chain.
void registerMenuClasses(ClassRegistry& r) {
    // instance receives the address of the static pointer, not its present value, so registration
    // can run before any menuController exists.
    r.add<menuController>("menuController")
        .instance(&menuController::instance)
        .field("coins", &menuController::coins)
        .field("animDots", &menuController::animDots)
        .field("animDotsColor", &menuController::animDotsColor)
        .field("dancerLight", &menuController::dancerLight)
        .field("uiCoins", &menuController::uiCoins)
        .op("instagram", &menuController::instagram);
    // Fields and operations are separate kinds of entry: the first three names lead to data, and
    // roomsSwitch is the one method reachable by name.
    r.add<roomsController>("roomsController")
        .instance(&roomsController::instance)
        .field("roomsCanBeClick", &roomsController::roomsCanBeClick)
        .field("roomsOFC", &roomsController::roomsOFC)
        .field("room10", &roomsController::room10)
        .op("roomsSwitch", &roomsController::roomsSwitch);
    // No instance is handed over, so no single room is published as the scene-wide one. Press and
    // release are two separate operations.
    r.add<rooms>("rooms")
        .op("BtnsDown", &rooms::BtnsDown)
        .op("BtnsUp", &rooms::BtnsUp);
    // uiElementsAnimatorOff is a field in this class, while the events component has a method of
    // the same name, so the kind of entry must follow the class and not the name.
    r.add<uiBtnsSetting>("uiBtnsSetting")
        .instance(&uiBtnsSetting::instance)
        .field("uiElementsAnimatorOff", &uiBtnsSetting::uiElementsAnimatorOff)
        .field("uiElements", &uiBtnsSetting::uiElements)
        .field("uiElementMusicSoundsVibrate", &uiBtnsSetting::uiElementMusicSoundsVibrate)
        .op("uiBtnMenuSetting", &uiBtnsSetting::uiBtnMenuSetting)
        .op("uiBtnMenuTutorial", &uiBtnsSetting::uiBtnMenuTutorial)
        .op("uiBtnMenuMusic", &uiBtnsSetting::uiBtnMenuMusic)
        .op("uiBtnMenuSounds", &uiBtnsSetting::uiBtnMenuSounds)
        .op("uiBtnMenuVibrate", &uiBtnsSetting::uiBtnMenuVibrate)
        .op("uiBtnMenuQuit", &uiBtnsSetting::uiBtnMenuQuit);
    // No registry instance: an earlier scene's live tutorial keeps the role (tController::awake).
    r.add<tController>("tController")
        .field("background", &tController::background)
        .field("gifCards", &tController::gifCards)
        .field("nextGo", &tController::nextGo)
        .field("nextTxt", &tController::nextTxt)
        .field("skip", &tController::skip)
        .op("BtnNext", &tController::BtnNext)
        .op("BtnSkip", &tController::BtnSkip);
    // Registered by name alone, with no field, operation or instance. The line is still what ties
    // the string to the type.
    r.add<uiDetailes>("uiDetailes");
    // The keyboard reaches the avatar's nickname text through menuPlayer::instance; while that
    // pointer is null, it skips the avatar and updates only its own text. The skin button names
    // recur in skinShop, where they are bound to that class's own members.
    r.add<menuPlayer>("menuPlayer")
        .instance(&menuPlayer::instance)
        .field("nickname", &menuPlayer::nickname)
        .field("animBreath", &menuPlayer::animBreath)
        .field("animBreathV2", &menuPlayer::animBreathV2)
        .field("corneasBlink", &menuPlayer::corneasBlink)
        .field("BtnSkinBuyer", &menuPlayer::BtnSkinBuyer)
        .field("BtnSkinChangerLeft", &menuPlayer::BtnSkinChangerLeft)
        .field("BtnSkinChangerRight", &menuPlayer::BtnSkinChangerRight)
        .field("mps", &menuPlayer::mps)
        .field("gKeyboard", &menuPlayer::gKeyboard)
        .field("tSkinName", &menuPlayer::tSkinName)
        .field("animDots", &menuPlayer::animDots)
        .field("dancerLight", &menuPlayer::dancerLight)
        .op("BtnSkinChangerLeftDown", &menuPlayer::BtnSkinChangerLeftDown)
        .op("BtnSkinChangerLeftUp", &menuPlayer::BtnSkinChangerLeftUp)
        .op("BtnSkinChangerRightDown", &menuPlayer::BtnSkinChangerRightDown)
        .op("BtnSkinChangerRightUp", &menuPlayer::BtnSkinChangerRightUp)
        .op("BtnSkinBuyerDown", &menuPlayer::BtnSkinBuyerDown)
        .op("BtnSkinBuyerUp", &menuPlayer::BtnSkinBuyerUp);
    // Here animDots is the class of a single dot, while menuController and menuPlayer each have a
    // field of that name. No instance is given, as a celebration has many dots. Force, scale and
    // shrink factor have defaults in the class, so a dot that sets none of them still has values.
    r.add<animDots>("animDots")
        .field("rb", &animDots::rb)
        .field("force", &animDots::force)
        .field("scale", &animDots::scale)
        .field("scaleFactor", &animDots::scaleFactor)
        .field("animDotsColor", &animDots::animDotsColor);
    // Repeats the skin button names of menuPlayer and adds the press and release pair for the
    // nickname button. Each Down handler has its Up partner, so a button needs both names.
    r.add<skinShop>("skinShop")
        .instance(&skinShop::instance)
        .field("BtnSkinBuyer", &skinShop::BtnSkinBuyer)
        .field("BtnSkinChangerLeft", &skinShop::BtnSkinChangerLeft)
        .field("BtnSkinChangerRight", &skinShop::BtnSkinChangerRight)
        .field("tSkinName", &skinShop::tSkinName)
        .op("BtnSkinChangerLeftDown", &skinShop::BtnSkinChangerLeftDown)
        .op("BtnSkinChangerLeftUp", &skinShop::BtnSkinChangerLeftUp)
        .op("BtnSkinChangerRightDown", &skinShop::BtnSkinChangerRightDown)
        .op("BtnSkinChangerRightUp", &skinShop::BtnSkinChangerRightUp)
        .op("BtnSkinBuyerDown", &skinShop::BtnSkinBuyerDown)
        .op("BtnSkinBuyerUp", &skinShop::BtnSkinBuyerUp)
        .op("BtnNicknameDown", &skinShop::BtnNicknameDown)
        .op("BtnNicknameUp", &skinShop::BtnNicknameUp);
    // Published by hand: only the panel, not every key, is the scene-wide keyboard.
    r.add<keyboard>("keyboard")
        .field("anim", &keyboard::anim)
        .field("alphabet", &keyboard::alphabet)
        .field("symbol", &keyboard::symbol)
        .field("freeORpayText", &keyboard::freeORpayText)
        .field("freeORpay", &keyboard::freeORpay)
        .field("tNickname", &keyboard::tNickname)
        .field("gNicknameHint", &keyboard::gNicknameHint)
        .op("keysDown", &keyboard::keysDown)
        .op("keysUp", &keyboard::keysUp)
        .op("BtnSwap", &keyboard::BtnSwap)
        .op("BtnRemove", &keyboard::BtnRemove)
        .op("BtnBackspace", &keyboard::BtnBackspace)
        .op("BtnPaySet", &keyboard::BtnPaySet)
        .op("BtnCancel", &keyboard::BtnCancel)
        .op("DeActiveSelf", &keyboard::DeActiveSelf);
}

}  // namespace velun
