#pragma once
#include "platform/Animator.h"
#include "platform/Object.h"
#include "platform/SpriteRenderer.h"
#include "players/playersDetailes.h"

namespace velun {

// What the user's avatar and an opponent do alike: walk to the target, stand, and react to
// the "bomb" and "stick" modifiers on arrival.
struct AvatarMotion {
    Object& avatar;
    playersDetailes& pd;
    Animator* animBreath;
    Object* animTrz;
    float speed;
    float& speedBoost;

    // Moves one frame; returns true while the avatar stands at its target.
    bool walk(float dt);
    bool arrived = false;  // it came to a stand in this frame
    void react(Object* queBomb, Object* queStick, Object* queBombBody, SpriteRenderer* hat, SpriteRenderer* pants);
    void mirror();

    // The hat and trousers of a skin: its first and second child.
    static void wear(Object* skin, Ref<SpriteRenderer>& hat, Ref<SpriteRenderer>& pants);
    // The last steps of an avatar's set-up: its seat, the seat layout, the record, the eyes.
    static void takeSeat(Object& avatar, playersDetailes* pd);
};

}  // namespace velun
