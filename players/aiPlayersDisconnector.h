#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/SpriteRenderer.h"
#include "platform/WorldText.h"

namespace velun {

class Task;
class aiPlayers;
class playersDetailes;

// A posing opponent either says hello or, now and then, sits down and leaves the room again.
class aiPlayersDisconnector : public Component {
public:
    Ref<aiPlayers> aiP;
    Ref<playersDetailes> pd;
    Ref<Object> aiPg;
    bool iWantToLeave4aiPlayers = false;
    Ref<SpriteRenderer> sr;
    bool leaving = false;
    std::vector<Ref<SpriteRenderer>> spriteRendereres;
    std::vector<Ref<SpriteRenderer>> skinsHatShadowPants;
    std::vector<Ref<WorldText>> textMeshes;
    Color colorFadeOut{1, 1, 1, 0};
    float speed = 3;
    // The greeting's speech bubble on the avatar, if the template has one.
    Ref<Object> bubble;

    void onEnable() override;
    void update() override;
    void iSayHello();
    void leavingTheRoomStart();
    Task leavingTheRoom();

private:
    bool setUpDone_ = false;
};

}  // namespace velun
