#pragma once
#include "platform/Animator.h"
#include "platform/Component.h"
#include "platform/SpriteRenderer.h"
#include "players/playersDetailes.h"

namespace velun {

// The user's avatar: answers by touching the floor and walks there.
class player : public Component {
public:
    static player* instance;

    Ref<playersDetailes> pd;
    Ref<Animator> animBreath;
    Ref<Object> animTrz;
    float speed = 4;
    float speedBoost = 0;
    Ref<Object> skin;
    Ref<SpriteRenderer> skinHat;
    Ref<SpriteRenderer> skinPants;
    Ref<Object> queStick;
    Ref<Object> queBomb;
    Ref<Object> queBombBody;
    bool iWalk = true;

    void awake() override;
    void update() override;
    void walking();
};

}  // namespace velun
