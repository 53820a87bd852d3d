#pragma once
#include <string>

#include "platform/Ref.h"

namespace velun {

class Object;
class menuPlayer;

// One entry of the menu avatar's skin list. The order of the list is the order of the match
// avatar's skins, since "player-skin" picks from both.
struct menuPlayerSkins {
    int iSkin = 0;
    Ref<Object> skin;
    bool BtnSkinChangerLeft = true;
    bool BtnSkinChangerRight = true;
    int iPrice = 0;
    std::string sPrice;
    std::string sChoose;
    // The skin's name, shown over the skin button.
    std::string sName;

    template <class V>
    void visit(V& v) {
        v("iSkin", iSkin);
        v("skin", skin);
        v("BtnSkinChangerLeft", BtnSkinChangerLeft);
        v("BtnSkinChangerRight", BtnSkinChangerRight);
        v("iPrice", iPrice);
        v("sPrice", sPrice);
        v("sChoose", sChoose);
        v("sName", sName);
    }

    // Puts this entry on show on the avatar and the shop's buttons.
    void skinsLoading(menuPlayer& owner) const;
    void skinsFalse() const;
};

}  // namespace velun
