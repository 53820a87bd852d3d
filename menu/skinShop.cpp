#include "menu/skinShop.h"

#include "menu/menuPlayer.h"

namespace velun {

skinShop* skinShop::instance = nullptr;

void skinShop::BtnSkinChangerLeftDown() {
    if (menuPlayer::instance) menuPlayer::instance->BtnSkinChangerLeftDown();
}
void skinShop::BtnSkinChangerLeftUp() {
    if (menuPlayer::instance) menuPlayer::instance->BtnSkinChangerLeftUp();
}
void skinShop::BtnSkinChangerRightDown() {
    if (menuPlayer::instance) menuPlayer::instance->BtnSkinChangerRightDown();
}
void skinShop::BtnSkinChangerRightUp() {
    if (menuPlayer::instance) menuPlayer::instance->BtnSkinChangerRightUp();
}
void skinShop::BtnSkinBuyerDown() {
    if (menuPlayer::instance) menuPlayer::instance->BtnSkinBuyerDown();
}
void skinShop::BtnSkinBuyerUp() {
    if (menuPlayer::instance) menuPlayer::instance->BtnSkinBuyerUp();
}
void skinShop::BtnNicknameDown() {
    if (menuPlayer::instance) menuPlayer::instance->onPointerDown();
}
void skinShop::BtnNicknameUp() {
    if (menuPlayer::instance) menuPlayer::instance->onPointerUp();
}

}  // namespace velun
