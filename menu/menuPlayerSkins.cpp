#include "menu/menuPlayerSkins.h"

#include "menu/ShopRules.h"
#include "menu/menuPlayer.h"
#include "platform/Engine.h"
#include "platform/ProfileStore.h"
#include "platform/TextShaper.h"
#include "platform/UiImage.h"
#include "platform/UiText.h"
#include "stage/ProfileKeys.h"

namespace velun {

void menuPlayerSkins::skinsLoading(menuPlayer& owner) const {
    if (Animator* left = owner.BtnSkinChangerLeft.get()) left->setBool("anim", BtnSkinChangerLeft);
    if (Animator* right = owner.BtnSkinChangerRight.get()) right->setBool("anim", BtnSkinChangerRight);
    if (Object* s = skin.get()) s->setActive(true);

    const Services& services = owner.services();
    if (UiText* name = owner.tSkinName.get()) name->text = shapeWith(services.shaper, sName);
    const ProfileStore& profile = *services.profile;
    const bool owned = profile.getInt(key::skin(iSkin)) > 0;
    const bool selected = profile.getInt(key::playerSkin) == iSkin;
    const SkinButton look = skinButtonLook(owned, selected);
    owner.iPrice = owned ? 0 : iPrice;

    Object* button = owner.BtnSkinBuyer.get();
    if (!button) return;
    if (look == SkinButton::Hidden) {
        if (auto* a = button->get<Animator>()) a->setBool("anim", false);
        return;
    }
    const Color white{1, 1, 1, 1};
    const Color dark = skinDarkYellow();
    if (auto* image = button->get<UiImage>()) image->color = look == SkinButton::Price ? dark : white;
    if (Object* label = button->child(0))
        if (auto* caption = label->get<UiText>()) {
            caption->text = shapeWith(services.shaper, look == SkinButton::Price ? sPrice : sChoose);
            caption->color = look == SkinButton::Price ? white : dark;
        }
}

void menuPlayerSkins::skinsFalse() const {
    if (Object* s = skin.get()) s->setActive(false);
}

}  // namespace velun
